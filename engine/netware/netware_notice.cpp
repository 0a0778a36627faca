#include "engine/netware/netware_notice.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine_state.h"
#include "engine/netware/file_servers.h"
#include "engine/netware/nds_directory.h"
#include "engine/netware/netware_libraries.h"
#include "engine/netware/netware_user_map.h"
#include "engine/netware/netware_users.h"

namespace engine {
namespace {

namespace nw = platform::netware;

// The user's connection numbers on the server: from the directory when it knows the user, else
// from the bindery. False when neither lists them.
bool UserConnections(const nw::ClientCalls& c, nw::NwConnection connection,
                     const std::string& user, std::vector<uint32_t>* numbers) {
    NdsRootContext context(TheNetWareClient().directory());
    uint32_t object_id = 0;
    if (context.valid() && TheNetWareClient().directory()->NWDSMapNameToID(
                               context.handle(), connection, user.c_str(), &object_id) == 0) {
        uint32_t list[nw::kMaxConnections] = {};
        uint16_t count = 0;
        if (c.NWGetConnListFromObject(connection, object_id, 0, &count, list) != 0) return false;
        numbers->assign(list, list + std::min(count, nw::kMaxConnections));
        return true;
    }
    uint16_t list[nw::kMaxConnections] = {};
    uint16_t count = 0;
    if (c.NWGetObjectConnectionNumbers(connection, user.c_str(), nw::kObjectTypeUser, &count, list,
                                       nw::kMaxConnections) != 0) {
        return false;
    }
    numbers->assign(list, list + std::min(count, nw::kMaxConnections));
    return true;
}

}  // namespace

int SendNoticeOnServer(nw::NwConnection connection, const std::string& server,
                       const NetWareNotice& notice) {
    const nw::ClientCalls* c = TheNetWareClient().calls();
    if (!c) return kServerNext;
    std::vector<uint32_t> numbers;
    if (!UserConnections(*c, connection, notice.user, &numbers)) return kServerNext;
    for (uint32_t number : numbers) {
        if (StopEvent().IsSet()) return kServerNext;
        nw::NwNetAddress address{};
        if (c->NWGetInetAddr(connection, number, &address) != 0) continue;
        if (!std::equal(notice.station.begin(), notice.station.end(), address.node)) continue;
        uint8_t result = 0xFF;
        const bool sent =
            c->NWSendBroadcastMessage(connection, notice.message.c_str(), 1, &number, &result) == 0 &&
            result == 0;
        return sent ? kServerSucceeded : kServerNext;
    }
    return kServerNext;
}

int SendNetWareNotice(EndpointID id, std::string_view message) {
    const MacAddress station = NetWareNoticeSeam().GetIDMacAddress(id);
    if (station == MacAddress{}) return 0;
    const std::optional<NetWareUser> user = NetWareUsers().Find(station);
    if (!user) return 0;
    const NetWareNotice notice{user->login.substr(0, kNoticeUserNameMax), std::string(message), station};
    return ForEachFileServer([&notice](nw::NwConnection connection, const std::string& server) {
        return SendNoticeOnServer(connection, server, notice);
    });
}

}  // namespace engine
