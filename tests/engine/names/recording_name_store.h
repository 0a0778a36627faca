#pragma once
// A NameStoreSeam that records what the parsers store, with a settable local network
// (192.168.1.0/24), Exclude User list and logged-on users. Restores the engine's calls on
// destruction.

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/names/name_store_seam.h"

namespace engine::test_names {

struct StoredNode {
    uint32_t address;
    std::string mac;  // hex, "00:11:..."
    std::string user;
    std::string machine;
    uint32_t hold;
    int machine_level;
    int user_level;
    bool create;
};

struct StoredServer {
    std::string source_mac;
    uint32_t network;
    std::string node;
    std::string name;
    bool directly_attached;
};

// 192.168.1.x in memory form.
uint32_t Local(uint8_t host);
uint32_t Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
std::string MacText(const uint8_t* mac);

class RecordingNameStore {
  public:
    static constexpr uint32_t kNow = 1'000'000'000;
    static constexpr uint32_t kInterval = 3600;

    RecordingNameStore();
    ~RecordingNameStore();

    std::vector<StoredNode> nodes() const;
    std::vector<std::pair<uint32_t, std::string>> sites() const;
    std::vector<StoredServer> servers() const;
    int logged_on_asks() const;

    std::set<std::string> excluded;                      // upper case
    std::map<std::string, std::string> logged_on_users;  // machine -> user

  private:
    mutable std::mutex lock_;
    std::vector<StoredNode> nodes_;
    std::vector<std::pair<uint32_t, std::string>> sites_;
    std::vector<StoredServer> servers_;
    int logged_on_asks_ = 0;
    NameStoreCalls saved_;
};

}  // namespace engine::test_names
