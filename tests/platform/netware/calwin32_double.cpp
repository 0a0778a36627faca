// libcalwin32.so of the NetWare double: the script's file servers, their bindery users and the
// users' connections. Connection handles are the servers' places in the script, from 1; the
// default connection is the first server's.

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "tests/platform/netware/netware_double_internal.h"

namespace nw = platform::netware;
using namespace netware_double;

namespace {

const Station* FindStation(const FileServer& server, uint32_t number) {
    for (const Station& s : server.stations) {
        if (s.number == number) return &s;
    }
    return nullptr;
}

uint32_t ServerHandle(const char* name) {
    if (!name) return 0;
    const std::vector<FileServer>& servers = TheState().world.servers;
    for (size_t i = 0; i < servers.size(); ++i) {
        if (SameName(servers[i].name, name)) return static_cast<uint32_t>(i + 1);
    }
    return 0;
}

}  // namespace

extern "C" {

int32_t NWCallsInit(void* in, void* out) {
    auto hold = Enter("NWCallsInit");
    return TheState().world.calls_init_ok ? 0 : 0x8800 | 0xFF;
}

int32_t NWGetDefaultConnectionID(nw::NwConnection* connection) {
    auto hold = Enter("NWGetDefaultConnectionID");
    if (!TheState().world.default_connection || TheState().world.servers.empty()) return 0x880F;
    *connection = 1;
    return 0;
}

int32_t NWScanObject(nw::NwConnection connection, const char* pattern, uint16_t object_type,
                     int32_t* iteration, char* name, uint16_t* found_type, uint8_t* has_properties,
                     uint8_t* flags, uint8_t* security) {
    auto hold = Enter("NWScanObject");
    FileServer* server = ServerOf(connection);
    if (!server || !pattern || std::strcmp(pattern, "*") != 0 || !iteration) return kNoSuchObject;
    std::vector<std::string> names;
    if (object_type == nw::kObjectTypeFileServer) {
        for (const FileServer& s : TheState().world.servers) names.push_back(s.name);
    } else if (object_type == nw::kObjectTypeUser) {
        names = server->bindery_users;
    } else {
        return kNoSuchObject;
    }
    const size_t next = *iteration == nw::kIterationStart ? 0 : static_cast<size_t>(*iteration);
    if (next >= names.size()) return kNoSuchObject;
    const size_t n = std::min<size_t>(names[next].size(), nw::kBinderyNameSize - 1);
    std::memcpy(name, names[next].data(), n);
    name[n] = 0;
    *found_type = object_type;
    *has_properties = 0;
    *flags = 0;
    *security = 0x31;
    *iteration = next + 1 < names.size() ? static_cast<int32_t>(next + 1) : nw::kIterationStart;
    return 0;
}

int32_t NWGetConnectionHandle(const char* server, uint16_t reserved, nw::NwConnection* connection,
                              uint16_t* scope) {
    auto hold = Enter("NWGetConnectionHandle");
    const uint32_t handle = ServerHandle(server);
    if (handle == 0 || !ServerOf(handle)->attached) return 0x8801;
    *connection = handle;
    return 0;
}

int32_t NWAttachToFileServer(const char* server, uint16_t scope, nw::NwConnection* connection) {
    auto hold = Enter("NWAttachToFileServer");
    const uint32_t handle = ServerHandle(server);
    if (handle == 0 || !ServerOf(handle)->attachable) return 0x8847;
    *connection = handle;
    return 0;
}

int32_t NWGetInetAddr(nw::NwConnection connection, uint32_t connection_number, nw::NwNetAddress* address) {
    auto hold = Enter("NWGetInetAddr");
    FileServer* server = ServerOf(connection);
    const Station* station = server ? FindStation(*server, connection_number) : nullptr;
    if (!station) return 0x89FD;
    std::memcpy(address->network, station->network.data(), 4);
    std::memcpy(address->node, station->node.data(), 6);
    address->socket[0] = 0x40;
    address->socket[1] = 0x03;
    return 0;
}

int32_t NWGetObjectConnectionNumbers(nw::NwConnection connection, const char* name, uint16_t object_type,
                                     uint16_t* count, uint16_t* numbers, uint16_t max_count) {
    auto hold = Enter("NWGetObjectConnectionNumbers");
    FileServer* server = ServerOf(connection);
    if (!server || !name || object_type != nw::kObjectTypeUser) return kNoSuchObject;
    for (const auto& [user, list] : server->bindery_connections) {
        if (!SameName(user, name)) continue;
        *count = static_cast<uint16_t>(std::min<size_t>(list.size(), max_count));
        for (uint16_t i = 0; i < *count; ++i) numbers[i] = static_cast<uint16_t>(list[i]);
        return 0;
    }
    return kNoSuchObject;
}

int32_t NWCheckNetWareVersion(nw::NwConnection connection, uint16_t min_major, uint16_t min_minor,
                              uint16_t* compatible) {
    auto hold = Enter("NWCheckNetWareVersion");
    if (compatible) *compatible = 1;
    return 0;
}

int32_t NWGetConnListFromObject(nw::NwConnection connection, uint32_t object_id, uint32_t search_from,
                                uint16_t* count, uint32_t* numbers) {
    auto hold = Enter("NWGetConnListFromObject");
    FileServer* server = ServerOf(connection);
    const std::vector<DirectoryObject>& tree = TheState().world.tree;
    if (!server || object_id < 0x1000 || object_id - 0x1000 >= tree.size()) return kNoSuchObject;
    auto it = server->directory_connections.find(tree[object_id - 0x1000].name);
    if (it == server->directory_connections.end()) return kNoSuchObject;
    *count = static_cast<uint16_t>(std::min<size_t>(it->second.size(), nw::kMaxConnections));
    std::copy(it->second.begin(), it->second.begin() + *count, numbers);
    return 0;
}

int32_t NWSendBroadcastMessage(nw::NwConnection connection, const char* message, uint16_t count,
                               const uint32_t* numbers, uint8_t* results) {
    auto hold = Enter("NWSendBroadcastMessage");
    FileServer* server = ServerOf(connection);
    if (!server || !message || count == 0) return 0x89FF;
    TheState().broadcasts.push_back({server->name, std::vector<uint32_t>(numbers, numbers + count), message});
    for (uint16_t i = 0; i < count; ++i) results[i] = server->deliver_broadcasts ? 0 : 0xFC;
    return 0;
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&NWCallsInit), nw::NWCallsInitFn>);
static_assert(std::is_same_v<decltype(&NWGetDefaultConnectionID), nw::NWGetDefaultConnectionIDFn>);
static_assert(std::is_same_v<decltype(&NWScanObject), nw::NWScanObjectFn>);
static_assert(std::is_same_v<decltype(&NWGetConnectionHandle), nw::NWGetConnectionHandleFn>);
static_assert(std::is_same_v<decltype(&NWAttachToFileServer), nw::NWAttachToFileServerFn>);
static_assert(std::is_same_v<decltype(&NWGetInetAddr), nw::NWGetInetAddrFn>);
static_assert(std::is_same_v<decltype(&NWGetObjectConnectionNumbers), nw::NWGetObjectConnectionNumbersFn>);
static_assert(std::is_same_v<decltype(&NWCheckNetWareVersion), nw::NWCheckNetWareVersionFn>);
static_assert(std::is_same_v<decltype(&NWGetConnListFromObject), nw::NWGetConnListFromObjectFn>);
static_assert(std::is_same_v<decltype(&NWSendBroadcastMessage), nw::NWSendBroadcastMessageFn>);
