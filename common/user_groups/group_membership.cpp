#include "common/user_groups/group_membership.h"

#include <algorithm>
#include <vector>

#include "common/user_groups/address_order.h"
#include "common/user_groups/node_address.h"
#include "common/user_groups/user_group_keys.h"
#include "common/user_groups/user_groups.h"

namespace user_groups {
namespace {

constexpr uint32_t kRemoteBit = 0x80000000;

bool HoldsNode(uint32_t group, uint32_t id) {
    const std::vector<uint32_t> members = ReadUserGroupMembers(group);
    return !members.empty() && IsUserGroupMember(id, members, UserGroupHasIPRange(group) != 0);
}

// A machine group as RemoveDuplicateGroupMembers works on it: its members as a read of the file
// would give them, and the last list stored for it, written out at the end.
struct MachineGroup {
    uint32_t id = 0;
    std::vector<uint32_t> members;
    std::vector<uint32_t> stored;
    bool changed = false;
};

}  // namespace

bool IsUserGroupMember(uint32_t id, std::span<const uint32_t> members, bool has_range) {
    if (has_range) {
        const uint32_t address = NodeAddress(id);
        if (address == 0) return false;
        for (size_t i = 0; i + 1 < members.size(); i += 2) {
            if (AddressInRange(members[i], members[i + 1], address)) return true;
        }
        return false;
    }
    const bool local = (id & kRemoteBit) == 0;
    return std::any_of(members.begin(), members.end(), [&](uint32_t member) {
        return member == id ||
               (local && (member & kRemoteBit) == 0 && (member & 0xFFFF) == (id & 0xFFFF));
    });
}

uint32_t FindUserGroup(uint32_t id) {
    if (HoldsNode(NodeFilterGroup, id)) return NodeFilterGroup;
    for (const uint32_t group : ReadUserGroupIds()) {
        if (group != NodeFilterGroup && HoldsNode(group, id)) return group;
    }
    return 0;
}

bool RemoveDuplicateGroupMembers() {
    std::vector<MachineGroup> groups;
    for (const uint32_t id : ReadUserGroupIds()) {
        if (UserGroupHasIPRange(id) != 0) continue;
        groups.push_back(MachineGroup{id, ReadUserGroupMembers(id), {}, false});
    }

    // Each group, in ascending id order, takes its machines out of every later group. A later
    // group is stored after each machine it loses and read back as the file would give it, so
    // the outcome is that of storing it then and there; only its last store reaches the file.
    bool clean = true;
    for (size_t g = 0; g < groups.size(); ++g) {
        const std::vector<uint32_t> machines = groups[g].members;
        for (const uint32_t machine : machines) {
            if (machine == 0) continue;
            for (size_t h = g + 1; h < groups.size(); ++h) {
                std::vector<uint32_t>& later = groups[h].members;
                if (std::find(later.begin(), later.end(), machine) == later.end()) continue;
                std::replace(later.begin(), later.end(), machine, 0u);
                clean = false;
                groups[h].stored = later;
                groups[h].changed = true;
                ReduceMachineMembers(later);
                std::erase(later, 0u);
            }
        }
    }

    for (const MachineGroup& group : groups) {
        if (group.changed && !SetUserGroupMembers(group.id, group.stored)) clean = false;
    }
    return clean;
}

}  // namespace user_groups
