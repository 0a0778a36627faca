#include "tests/engine/names/recording_name_store.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace engine::test_names {

uint32_t Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

uint32_t Local(uint8_t host) { return Address(192, 168, 1, host); }

std::string MacText(const uint8_t* mac) {
    if (!mac) return "null";
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

RecordingNameStore::RecordingNameStore() : saved_(NameStoreSeam()) {
    NameStoreCalls& c = NameStoreSeam();
    c.SetNodeNames = [this](uint32_t address, const uint8_t* mac, std::string_view user,
                            std::string_view machine, uint32_t hold, int ml, int ul, bool create) {
        std::lock_guard<std::mutex> g(lock_);
        nodes_.push_back({address, MacText(mac), std::string(user), std::string(machine), hold,
                          ml, ul, create});
        return EndpointID{1};
    };
    c.SetSiteName = [this](uint32_t address, std::string_view name) {
        std::lock_guard<std::mutex> g(lock_);
        sites_.emplace_back(address, std::string(name));
        return EndpointID{1};
    };
    c.SetServerName = [this](const uint8_t* source, uint32_t network, const uint8_t* node,
                             std::string_view name, bool direct) {
        std::lock_guard<std::mutex> g(lock_);
        servers_.push_back({MacText(source), network, MacText(node), std::string(name), direct});
        return EndpointID{1};
    };
    c.IsLocalAddress = [](uint32_t address) {
        const uint32_t net = Address(192, 168, 1, 0);
        return address == 0 || address == 0xFFFFFFFFu ||
               (address & Address(255, 255, 255, 0)) == net;
    };
    c.IsExcludedUser = [this](std::string_view user) {
        std::string upper(user);
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return excluded.count(upper) != 0;
    };
    c.LoggedOnUser = [this](std::string_view machine, std::string& user) {
        std::lock_guard<std::mutex> g(lock_);
        ++logged_on_asks_;
        auto it = logged_on_users.find(std::string(machine));
        if (it == logged_on_users.end()) return false;
        user = it->second;
        return true;
    };
    c.Now = [] { return kNow; };
    c.UserQueryInterval = [] { return kInterval; };
}

RecordingNameStore::~RecordingNameStore() { NameStoreSeam() = saved_; }

std::vector<StoredNode> RecordingNameStore::nodes() const {
    std::lock_guard<std::mutex> g(lock_);
    return nodes_;
}
std::vector<std::pair<uint32_t, std::string>> RecordingNameStore::sites() const {
    std::lock_guard<std::mutex> g(lock_);
    return sites_;
}
std::vector<StoredServer> RecordingNameStore::servers() const {
    std::lock_guard<std::mutex> g(lock_);
    return servers_;
}
int RecordingNameStore::logged_on_asks() const {
    std::lock_guard<std::mutex> g(lock_);
    return logged_on_asks_;
}

}  // namespace engine::test_names
