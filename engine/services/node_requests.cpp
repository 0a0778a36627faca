#include "engine/services/node_requests.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/user_groups/group_membership.h"
#include "common/user_groups/user_group_keys.h"
#include "common/user_groups/user_groups.h"
#include "engine/core/time_now.h"
#include "engine/identity/identity_tables.h"
#include "engine/ratings/site_ratings.h"
#include "engine/reports/format_id_name.h"
#include "engine/services/console_connection.h"
#include "engine/services/reply_stream.h"
#include "engine/services/request_frames.h"
#include "include/console/console_request.h"
#include "include/console/next_token.h"
#include "include/console/record_fields.h"

namespace engine {
namespace {

constexpr std::size_t kTimeSize = 4;
// Room each item of a node needs before it is written: the id ("%X="), the flag ("%X,"), the
// dotted address with its ";" and the display name with its NUL.
constexpr std::size_t kIdRoom = 9;
constexpr std::size_t kFlagRoom = 9;
constexpr std::size_t kAddressRoom = 16;
constexpr std::size_t kNameRoom = 64;

// The node-filter group as one read of the settings file gives it: whether a machine is in it
// is then asked of the list, not of the file once per machine.
struct NodeFilter {
    std::vector<std::uint32_t> members =
        user_groups::ReadUserGroupMembers(user_groups::NodeFilterGroup);
    bool has_range = user_groups::UserGroupHasIPRange(user_groups::NodeFilterGroup) != 0;

    bool Holds(EndpointID machine) const {
        return !members.empty() && user_groups::IsUserGroupMember(machine, members, has_range);
    }
};

int ReplyU32(ConsoleConnection& connection, std::uint32_t value) {
    std::uint8_t bytes[4];
    console::StoreU32(bytes, value);
    return SendFrame(connection, bytes, true) ? 0 : kCloseWithoutReply;
}

// The next token as a number; false when the data holds none.
bool ReadToken(char** cursor, std::size_t* left, std::uint32_t* value) {
    char* token = nullptr;
    if (*left == 0 || console::NextToken(cursor, left, &token) < 0) return false;
    *value = HexTokenValue(token);
    return true;
}

}  // namespace

int GetNodeList(ConsoleConnection& connection, std::span<std::uint8_t> data) {
    if (data.size() != kTimeSize) return console::kRequestMalformed;
    const std::uint32_t since = console::LoadU32(data.data());

    IdentityTables& identities = Identities();
    std::vector<EndpointID> nodes;
    try {
        const int32_t wanted = identities.GetLocalNodeList(nullptr, 0, false, since);
        nodes.resize(static_cast<std::size_t>(wanted > 0 ? wanted : 0));
        // Machines may come between the two calls: the list holds the first it can.
        const int32_t found = identities.GetLocalNodeList(nodes.data(), wanted, false, since);
        if (found < wanted) nodes.resize(static_cast<std::size_t>(found > 0 ? found : 0));
    } catch (const std::bad_alloc&) {
        return console::kServerOutOfMemory;
    }
    const NodeFilter filter;

    ReplyStream out(connection);
    out.Put(HexItem(GetTimeNow(), ':'));
    out.Put(HexItem(static_cast<std::uint32_t>(nodes.size()), ':'));
    for (const EndpointID id : nodes) {
        out.Reserve(kIdRoom);
        out.Put(HexItem(id, '='));
        out.Reserve(kFlagRoom);
        out.Put(HexItem(filter.Holds(MachineID(MachineNumber(id))) ? 1 : 0, ','));
        out.Reserve(kAddressRoom);
        out.Put(DottedAddressText(identities.GetIDAddress(id)) + ";");
        out.Reserve(kNameRoom);
        char name[kNameRoom];
        const int length = FormatIDName(id, name, sizeof name);
        out.PutText(std::string_view(name, static_cast<std::size_t>(length > 0 ? length : 0)));
    }
    out.Finish();
    return out.failed() ? kCloseWithoutReply : 0;
}

int SetNodeInfo(ConsoleConnection& connection, std::span<std::uint8_t> data) {
    char* cursor = reinterpret_cast<char*>(data.data());
    std::size_t left = data.size();
    std::uint32_t id = 0;
    std::uint32_t category = 0;
    if (!ReadToken(&cursor, &left, &id) || !ReadToken(&cursor, &left, &category)) {
        return console::kRequestMalformed;
    }

    IdentityTables& identities = Identities();
    std::uint32_t result = 1;
    if (left != 0) {
        if (std::memchr(cursor, '\0', left) == nullptr) return console::kRequestMalformed;
        // An empty name leaves the stored one as it is.
        result = static_cast<std::uint32_t>(identities.SetMachineName(id, cursor));
    }
    if (IsRemoteID(id)) {
        // The name stays stored when the category is refused.
        if (category > 0xFF) return console::kRequestMalformed;
        if (category != identities.GetIDCategory(id)) {
            result = static_cast<std::uint32_t>(identities.SetIDCategory(id, category));
        }
    }
    return ReplyU32(connection, result);
}

}  // namespace engine
