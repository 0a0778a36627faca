#pragma once
// A NameServices in force for a test's scope: it records every datagram sent and every reverse
// lookup, answers lookups from a table, and can run a callback on each send (standing in for
// the captured reply). Nothing reaches the network.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/name_services.h"

namespace engine::test_names {

struct SentDatagram {
    uint32_t address;
    uint16_t port;
    std::vector<uint8_t> bytes;
};

class FakeNameServices final : public platform::net::NameServices {
  public:
    FakeNameServices();
    ~FakeNameServices() override;

    std::unique_ptr<platform::net::UdpSocket> OpenUdp() override;
    bool ReverseLookup(uint32_t address, std::string* host) override;
    bool LoggedOnUsers(std::string_view machine, std::vector<std::string>* users) override;

    std::vector<SentDatagram> sent() const;
    std::vector<uint32_t> lookups() const;

    // Runs after each datagram is recorded (on the sending thread).
    std::function<void(const SentDatagram&)> on_send;
    std::map<uint32_t, std::string> hosts;
    std::map<std::string, std::vector<std::string>> logged_on;

    void Record(SentDatagram d);

  private:
    mutable std::mutex lock_;
    std::vector<SentDatagram> sent_;
    std::vector<uint32_t> lookups_;
    platform::net::NameServices* previous_;
};

}  // namespace engine::test_names
