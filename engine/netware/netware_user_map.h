#pragma once
// `NetWareUserMap`: the NetWare user last seen at each station's MAC address, learned by the
// user refresh on the name-discovery thread and read by the notices of the blocking actions.
// Entries are added or replaced, never removed. The lock is held only while an entry is written
// or copied out, so a reader gets a whole entry, never one half written.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/identity/hardware_indexes.h"

namespace engine {

inline constexpr size_t kNetWareUserNameMax = 15;
inline constexpr size_t kNetWareServerNameMax = 39;

struct NetWareUser {
    std::string login;    // login or NDS name
    std::string display;  // the name the machine's user is shown by
    std::string server;
};

class NetWareUserMap {
  public:
    void Store(const MacAddress& mac, NetWareUser user);
    std::optional<NetWareUser> Find(const MacAddress& mac) const;
    size_t size() const;
    // Empties the map (tests).
    void Clear();

  private:
    mutable std::mutex lock_;
    std::map<MacAddress, NetWareUser> users_;
};

NetWareUserMap& NetWareUsers();

// Records the user at a station and names its machine after the user (NetWare user level); a
// zero MAC address is passed over. The names are cut to their fields.
void StoreNetWareUser(const uint8_t* mac, std::string_view login, std::string_view display,
                      std::string_view server);

}  // namespace engine
