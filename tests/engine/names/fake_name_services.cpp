#include "tests/engine/names/fake_name_services.h"

#include <cerrno>

namespace engine::test_names {
namespace {

// 10.0.0.250 in network byte order: the address a fake socket says it was given.
constexpr uint32_t kFakeLocalAddress = 0xFA00000A;

class FakeSocket final : public platform::net::UdpSocket {
  public:
    explicit FakeSocket(FakeNameServices& owner) : owner_(owner) {}
    int Connect(uint32_t address, uint16_t port) override {
        address_ = address;
        port_ = port;
        return 0;
    }
    uint32_t LocalAddress() const override { return address_ == 0 ? 0 : kFakeLocalAddress; }
    int Send(std::span<const uint8_t> d) override {
        owner_.Record({address_, port_, std::vector<uint8_t>(d.begin(), d.end())});
        return 0;
    }
    int Receive(std::span<uint8_t>, uint32_t, size_t*) override { return ETIMEDOUT; }
    size_t MaxMessageSize() const override { return 0; }

  private:
    FakeNameServices& owner_;
    uint32_t address_ = 0;
    uint16_t port_ = 0;
};

}  // namespace

FakeNameServices::FakeNameServices() : previous_(platform::net::SetNameServices(this)) {}
FakeNameServices::~FakeNameServices() { platform::net::SetNameServices(previous_); }

std::unique_ptr<platform::net::UdpSocket> FakeNameServices::OpenUdp() {
    return std::make_unique<FakeSocket>(*this);
}

bool FakeNameServices::ReverseLookup(uint32_t address, std::string* host) {
    std::lock_guard<std::mutex> g(lock_);
    lookups_.push_back(address);
    auto it = hosts.find(address);
    if (it == hosts.end()) return false;
    *host = it->second;
    return true;
}

bool FakeNameServices::LoggedOnUsers(std::string_view machine, std::vector<std::string>* users) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = logged_on.find(std::string(machine));
    if (it == logged_on.end()) return false;
    *users = it->second;
    return true;
}

void FakeNameServices::Record(SentDatagram d) {
    {
        std::lock_guard<std::mutex> g(lock_);
        sent_.push_back(d);
    }
    if (on_send) on_send(d);
}

std::vector<SentDatagram> FakeNameServices::sent() const {
    std::lock_guard<std::mutex> g(lock_);
    return sent_;
}

std::vector<uint32_t> FakeNameServices::lookups() const {
    std::lock_guard<std::mutex> g(lock_);
    return lookups_;
}

}  // namespace engine::test_names
