#pragma once
// Which group a node belongs to. A node is in a machine group when the group lists its machine
// number, and in a range group when its address lies in one of the group's pairs. The node-filter
// group is asked first; otherwise the group with the smallest id that holds the node wins.

#include <cstdint>
#include <span>

namespace user_groups {

// Whether `id` belongs to the member list: for a range list, whether the node's address (never
// 0) lies in one of the pairs (low, high); for a machine list, whether an entry equals the id or,
// both being local, names its machine.
bool IsUserGroupMember(uint32_t id, std::span<const uint32_t> members, bool has_range);

// The group that holds `id`: the node-filter group first, then the others in ascending id
// order; 0 when none does. Reads every group from the settings file.
uint32_t FindUserGroup(uint32_t id);

// Leaves every machine in one machine group only, the one with the smallest id (so the
// node-filter group, whose id is the greatest, loses any machine another group holds). True when
// no machine was in two groups; false when some were removed or a store failed.
bool RemoveDuplicateGroupMembers();

}  // namespace user_groups
