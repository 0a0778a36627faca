#include "engine/netware/file_servers.h"

#include <algorithm>

#include "engine/core/engine_state.h"
#include "engine/netware/nds_directory.h"
#include "engine/netware/netware_libraries.h"
#include "engine/netware/netware_user_map.h"

namespace engine {
namespace {

namespace nw = platform::netware;

bool Stopping() { return StopEvent().IsSet(); }

// The next bindery object of `type` on the connection; false when the scan fails (or is over).
bool ScanNext(const nw::ClientCalls& c, nw::NwConnection connection, uint16_t type,
              int32_t* iteration, std::string* name) {
    char found[nw::kBinderyNameSize] = {};
    uint16_t found_type = 0;
    uint8_t has_properties = 0;
    uint8_t flags = 0;
    uint8_t security = 0;
    if (c.NWScanObject(connection, "*", type, iteration, found, &found_type, &has_properties,
                       &flags, &security) != 0) {
        return false;
    }
    found[nw::kBinderyNameSize - 1] = 0;
    *name = found;
    return true;
}

void ScanBindery(const nw::ClientCalls& c, nw::NwConnection connection, const std::string& server) {
    int32_t iteration = nw::kIterationStart;
    std::string user;
    while (!Stopping()) {
        if (!ScanNext(c, connection, nw::kObjectTypeUser, &iteration, &user)) return;
        ScanBinderyUser(connection, server, user);
        if (iteration == nw::kIterationStart) return;
    }
}

}  // namespace

int ForEachFileServer(const FileServerCallback& callback) {
    const nw::ClientCalls* c = TheNetWareClient().calls();
    if (!c) return 0;
    nw::NwConnection default_connection = 0;
    if (c->NWGetDefaultConnectionID(&default_connection) != 0) return 0;
    int32_t iteration = nw::kIterationStart;
    bool succeeded = false;
    std::string server;
    while (!Stopping()) {
        if (!ScanNext(*c, default_connection, nw::kObjectTypeFileServer, &iteration, &server)) return 0;
        nw::NwConnection connection = 0;
        if (c->NWGetConnectionHandle(server.c_str(), 0, &connection, nullptr) != 0 &&
            c->NWAttachToFileServer(server.c_str(), 0, &connection) != 0) {
            return 0;
        }
        const int answer = callback(connection, server);
        if (answer & kServerSucceeded) succeeded = true;
        if (!(answer & kServerNext) || iteration == nw::kIterationStart) return succeeded ? 1 : 0;
    }
    return 0;
}

int ScanServerUsers(nw::NwConnection connection, const std::string& server) {
    const nw::ClientCalls* c = TheNetWareClient().calls();
    if (!c || NdsUserList().empty()) return 0;
    for (const std::string& user : NdsUserList()) {
        if (Stopping()) return 0;
        if (ResolveNdsUser(connection, server, user) == 0) {
            ScanBindery(*c, connection, server);
            return 0;
        }
    }
    return 0;
}

void ScanBinderyUser(nw::NwConnection connection, const std::string& server, const std::string& user) {
    const nw::ClientCalls* c = TheNetWareClient().calls();
    if (!c) return;
    uint16_t numbers[nw::kMaxConnections] = {};
    uint16_t count = 0;
    if (c->NWGetObjectConnectionNumbers(connection, user.c_str(), nw::kObjectTypeUser, &count,
                                        numbers, nw::kMaxConnections) != 0) {
        return;
    }
    count = std::min(count, nw::kMaxConnections);
    for (uint16_t i = 0; i < count; ++i) {
        if (Stopping()) return;
        nw::NwNetAddress address{};
        if (c->NWGetInetAddr(connection, numbers[i], &address) != 0) continue;
        StoreNetWareUser(address.node, user, user, server);
    }
}

}  // namespace engine
