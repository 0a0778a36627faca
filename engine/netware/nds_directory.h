#pragma once
// The NDS side of the NetWare user refresh: the walk of the directory tree for user objects
// (`NdsUserList`), and the lookup of one NDS user's stations and names on a file server.

#include <string>
#include <string_view>
#include <vector>

#include "platform/netware/netware_client.h"

namespace engine {

// A directory context set to the root with typeless names (a.b.c), freed at the end of its
// scope; not valid without the directory library or when the library refuses one.
class NdsRootContext {
  public:
    explicit NdsRootContext(const platform::netware::DirectoryCalls* calls);
    ~NdsRootContext();
    NdsRootContext(const NdsRootContext&) = delete;
    NdsRootContext& operator=(const NdsRootContext&) = delete;

    bool valid() const { return calls_ != nullptr; }
    platform::netware::NwContext handle() const { return handle_; }

  private:
    const platform::netware::DirectoryCalls* calls_ = nullptr;
    platform::netware::NwContext handle_ = 0;
};

inline constexpr size_t kNdsNameMax = 255;

// The full typeless names of every user object under the root, as the last refresh found them.
// Only the name-discovery thread touches it.
std::vector<std::string>& NdsUserList();

// Rebuilds NdsUserList from the root.
void CollectNdsUsers();
// Appends the users below `container` (empty: the root) to NdsUserList, containers depth first.
void WalkNdsContainer(platform::netware::NwContext context, const std::string& container);

// The display name of an NDS user: the full name; else "given surname" (cut to 15 characters),
// the given name alone, or the first part of the NDS name.
std::string NdsDisplayName(std::string_view full_name, std::string_view given_name,
                           std::string_view surname, std::string_view nds_name);

// Finds the user's stations on the server and stores the user at each. 0 when the server does
// not know the name (the caller then scans the server's bindery) or the stop event is set; 1
// otherwise, also when the user's connections cannot be listed.
int ResolveNdsUser(platform::netware::NwConnection connection, std::string_view server,
                   const std::string& nds_name);

}  // namespace engine
