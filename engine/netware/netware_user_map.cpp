#include "engine/netware/netware_user_map.h"

#include <algorithm>

#include "engine/identity/identity_tables.h"
#include "engine/names/name_store_seam.h"

namespace engine {

void NetWareUserMap::Store(const MacAddress& mac, NetWareUser user) {
    std::lock_guard<std::mutex> hold(lock_);
    users_[mac] = std::move(user);
}

std::optional<NetWareUser> NetWareUserMap::Find(const MacAddress& mac) const {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = users_.find(mac);
    if (it == users_.end()) return std::nullopt;
    return it->second;
}

size_t NetWareUserMap::size() const {
    std::lock_guard<std::mutex> hold(lock_);
    return users_.size();
}

void NetWareUserMap::Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    users_.clear();
}

NetWareUserMap& NetWareUsers() {
    static NetWareUserMap map;
    return map;
}

void StoreNetWareUser(const uint8_t* mac, std::string_view login, std::string_view display,
                      std::string_view server) {
    MacAddress address{};
    std::copy(mac, mac + address.size(), address.begin());
    if (address == MacAddress{}) return;
    const std::string user(display.substr(0, kNetWareUserNameMax));
    NetWareUsers().Store(address, {std::string(login.substr(0, kNetWareUserNameMax)), user,
                                   std::string(server.substr(0, kNetWareServerNameMax))});
    // The map's lock is let go before the identity tables take theirs.
    NameStoreSeam().SetNodeNames(0, address.data(), user, {}, 0, machine_level::kNone,
                                 user_level::kNetWare, true);
}

}  // namespace engine
