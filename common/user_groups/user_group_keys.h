#pragma once
// How user groups are written in the settings file, and the rules on their ids and member lists
// that do not need the file:
//
//   [UserGroups]           one key per group, its id in lower-case hexadecimal, empty value
//   [UserGroup<id in %x>]  Name        the group's name
//                          HasIPRange  "1": the members are address pairs (low, high);
//                                      "0" or missing: they are machine numbers
//                          nUsers      the member count given to the last store, decimal
//                          Users, Users1, Users2 ...
//                                      200 members per key, each "%x," (the last one too); key k
//                                      holds members 200k to 200k + 199, members that are 0
//                                      left out
//
// Group ids run from 0x7FFF0001 up; 0x7FFFFFFF is the node-filter group.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace user_groups {

// The group whose members the console's node filter takes out; no member-list rule covers them.
inline constexpr uint32_t NodeFilterGroup = 0x7FFFFFFF;
inline constexpr uint32_t kFirstUserGroup = 0x7FFF0001;

inline constexpr char kUserGroupsSection[] = "UserGroups";
inline constexpr size_t kMembersPerKey = 200;
// A member key is read up to this many characters.
inline constexpr size_t kMaxMemberKeyChars = 1999;

// "UserGroup%x" and the group's key "%x" in [UserGroups].
std::string UserGroupSection(uint32_t id);
std::string UserGroupKey(uint32_t id);
// "Users" for k = 0, "Users%d" otherwise.
std::string MemberKeyName(size_t k);

// The leading hexadecimal number of a text (0 when it has none; saturates at 0xFFFFFFFF).
uint32_t HexNumber(std::string_view text);

// The group ids of the [UserGroups] keys, ascending, each once; keys that read as 0 name no
// group and are left out.
std::vector<uint32_t> GroupIdsFromKeys(const std::vector<std::string>& keys);

// The id a new group takes, given the ids in use (ascending), or 0 when none is free. Ids go up
// from the highest in use; once that reaches 0x7FFFFFFE the first gap above 0x7FFF0000 is taken
// instead, so a new group never becomes the node-filter group.
uint32_t NewUserGroupId(const std::vector<uint32_t>& ids);

// Reads the members written in one member key: hexadecimal numbers, each ended by one separator
// character; reading stops where no number stands. Appends them to `out`.
void ParseMemberKey(std::string_view text, std::vector<uint32_t>& out);

// The member keys for a list, as (key, value) in key order: one key per 200 entries, "Users"
// alone and empty for an empty list.
std::vector<std::pair<std::string, std::string>> FormatMemberKeys(std::span<const uint32_t> list);

// Makes a machine list storable: every entry cut to its machine number (low 16 bits) and every
// later repeat of an earlier entry set to 0. False when a repeat was dropped.
bool ReduceMachineMembers(std::vector<uint32_t>& list);

}  // namespace user_groups
