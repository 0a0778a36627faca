#pragma once
// User groups: named sets of local machines, or of IPv4 address ranges, for reports and for the
// member lists of blocking rules. They live only in the settings file (user_group_keys.h has the
// form): nothing is kept in memory, every call reads the file anew and every change goes
// straight back, so a change the administration program makes is seen at the next call.
//
// Each change is one locked read-modify-write of the file, so the engine's threads and the
// administration program may change groups at the same time without losing a change; a new
// group's id is chosen and taken within that one update.

#include <cstdint>
#include <span>
#include <vector>

namespace user_groups {

// The number of keys in [UserGroups]; 0 when the file cannot be read.
int GetUserGroupCount();

// The group's Name (empty when missing), cut to size - 1 characters and NUL-terminated. False for
// id 0, no buffer or a size of 0 or less.
bool GetUserGroupName(uint32_t id, char* buffer, int size);

// The smallest group id above *id (the smallest of all for 0), stored in *id; false, *id left as
// it was, when there is none.
bool GetNextUserGroup(uint32_t* id);

// Creates or renames group `id`, or with id 0 creates a group under a new id. Returns the id, or
// 0 when nothing was written: no name, a name the settings file cannot hold (a line break), no
// free id, or a failed write.
uint32_t SetUserGroup(uint32_t id, const char* name);

// Removes the group's section and key and frees its record in the group password file. False
// for id 0 (which stands for the global read-only password there, not a group) and when the file
// or the password record could not be changed.
bool DeleteUserGroup(uint32_t id);

// The number of members found, the first `capacity` of them stored in `buffer`. Without a buffer
// (or a capacity of 0 or less) the stored nUsers is answered at once when it is above 0. 0 for
// id 0.
int GetUserGroupMembers(uint32_t id, uint32_t* buffer, int capacity);

// Stores the member list: for a machine group each entry is cut to its machine number and later
// repeats are dropped. nUsers becomes the list's length. True when stored as given; false for
// id 0, when repeats were dropped (the rest is stored all the same) or when the write failed.
bool SetUserGroupMembers(uint32_t id, std::span<const uint32_t> members);

// The group ids in [UserGroups], ascending.
std::vector<uint32_t> ReadUserGroupIds();
// Every member the group's member keys hold, in order (none for id 0).
std::vector<uint32_t> ReadUserGroupMembers(uint32_t id);

// HasIPRange as a number; 0 when missing and for id 0.
int UserGroupHasIPRange(uint32_t id);
// Writes "1" for a nonzero flag, else "0". False for id 0 or a failed write.
bool SetUserGroupHasIPRange(uint32_t id, int flag);

}  // namespace user_groups
