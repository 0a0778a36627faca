#include "engine/services/group_requests.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "common/user_groups/group_membership.h"
#include "common/user_groups/user_groups.h"
#include "engine/rules/rule_masks.h"
#include "engine/services/console_connection.h"
#include "engine/services/reply_stream.h"
#include "engine/services/request_frames.h"
#include "include/console/console_request.h"
#include "include/console/record_fields.h"

namespace engine {
namespace {

constexpr char kAck[] = "ACK";  // sent with its NUL, without the empty frame

// A group's name in the settings file and on the wire: at most 63 characters and the NUL.
constexpr int kGroupNameSize = 64;
// Room before a group or a member ("%X="), after the id (for the name and its NUL), and after
// the name and after HasIPRange (for a "%X:").
constexpr std::size_t kItemRoom = 10;
constexpr std::size_t kNameRoom = 64;
constexpr std::size_t kNumberRoom = 10;

struct Group {
    std::uint32_t id = 0;
    std::string name;
    int has_range = 0;
    std::vector<std::uint32_t> members;
};

// The group's members, in a list that grows until it holds them all.
std::vector<std::uint32_t> Members(std::uint32_t id) {
    std::vector<std::uint32_t> members(
        static_cast<std::size_t>(std::max(user_groups::GetUserGroupMembers(id, nullptr, 0), 0)));
    for (;;) {
        const int found =
            user_groups::GetUserGroupMembers(id, members.data(), static_cast<int>(members.size()));
        if (found <= static_cast<int>(members.size())) {
            members.resize(static_cast<std::size_t>(std::max(found, 0)));
            return members;
        }
        members.resize(static_cast<std::size_t>(found));
    }
}

// The groups as the settings file holds them now, read whole before anything is sent.
int ReadGroups(std::vector<Group>* groups) {
    const int count = user_groups::GetUserGroupCount();
    std::uint32_t id = 0;
    for (int i = 0; i < count; ++i) {
        Group group;
        if (!user_groups::GetNextUserGroup(&id)) return console::kServerFailure;
        group.id = id;
        char name[kGroupNameSize];
        if (!user_groups::GetUserGroupName(id, name, sizeof name)) return console::kServerFailure;
        group.name = name;
        group.has_range = user_groups::UserGroupHasIPRange(id);
        try {
            group.members = Members(id);
        } catch (const std::bad_alloc&) {
            return console::kServerOutOfMemory;
        }
        groups->push_back(std::move(group));
    }
    return 0;
}

// One group of a SetUserGroups request, stored as soon as it is read. Clears *stored when a
// store fails; returns 0 or the number that ends the request.
int ReadAndStoreGroup(RequestFrames& frames, bool* stored) {
    std::uint32_t id = 0;
    if (const int error = frames.Token(&id); error != 0) return error;
    std::string name;
    if (const int error = frames.NeedData(); error != 0) return error;
    if (const int error = frames.Text(kGroupNameSize, &name); error != 0) return error;
    std::uint32_t has_range = 0;
    if (const int error = frames.Token(&has_range); error != 0) return error;
    std::uint32_t count_token = 0;
    if (const int error = frames.Token(&count_token); error != 0) return error;

    const auto count = static_cast<std::int32_t>(count_token);
    if (count < 0) {
        if (!user_groups::DeleteUserGroup(id)) *stored = false;
        return 0;
    }
    // A new group is stored under the id the store gives it; a name the settings file cannot
    // keep is refused before anything is written, and the group's other stores then fail too.
    const std::uint32_t group = user_groups::SetUserGroup(id, name.c_str());
    if (group == 0) *stored = false;
    if (!user_groups::SetUserGroupHasIPRange(group, static_cast<int>(has_range))) *stored = false;
    std::vector<std::uint32_t> members;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint32_t member = 0;
        if (const int error = frames.Token(&member); error != 0) return error;
        members.push_back(member);
    }
    if (!user_groups::SetUserGroupMembers(group, members)) *stored = false;
    return 0;
}

int ReadAndStoreGroups(RequestFrames& frames, bool* stored) {
    std::uint32_t count = 0;
    if (const int error = frames.Token(&count); error != 0) return error;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (const int error = ReadAndStoreGroup(frames, stored); error != 0) return error;
    }
    return 0;
}

}  // namespace

int GetUserGroups(ConsoleConnection& connection, std::span<std::uint8_t>) {
    std::vector<Group> groups;
    try {
        if (const int error = ReadGroups(&groups); error != 0) return error;
    } catch (const std::bad_alloc&) {
        return console::kServerOutOfMemory;
    }

    ReplyStream out(connection);
    out.Put(HexItem(static_cast<std::uint32_t>(groups.size()), ':'));
    for (const Group& group : groups) {
        out.Reserve(kItemRoom);
        out.Put(HexItem(group.id, '='));
        out.Reserve(kNameRoom);
        out.PutText(group.name);
        out.Reserve(kNumberRoom);
        out.Put(HexItem(static_cast<std::uint32_t>(group.has_range), ':'));
        out.Reserve(kNumberRoom);
        out.Put(HexItem(static_cast<std::uint32_t>(group.members.size()), ':'));
        for (const std::uint32_t member : group.members) {
            out.Reserve(kItemRoom);
            out.Put(HexItem(member, '='));
        }
    }
    out.Finish();
    return out.failed() ? kCloseWithoutReply : 0;
}

int SetUserGroups(ConsoleConnection& connection, std::span<std::uint8_t> data) {
    if (!SendFrame(connection, std::string_view(kAck, sizeof kAck), false)) return kCloseWithoutReply;
    RequestFrames frames(connection, data, console::RequestCode(console::ConsoleRequest::SetUserGroups),
                         true);
    bool stored = true;
    int error = 0;
    try {
        error = ReadAndStoreGroups(frames, &stored);
    } catch (const std::bad_alloc&) {
        error = console::kServerOutOfMemory;
    }
    user_groups::RemoveDuplicateGroupMembers();
    // The rules follow the groups, whatever came of the request.
    UpdateRuleMasks();
    if (error != 0) return error;
    std::uint8_t result[4];
    console::StoreU32(result, stored ? 1 : 0);
    return SendFrame(connection, result, true) ? 0 : kCloseWithoutReply;
}

}  // namespace engine
