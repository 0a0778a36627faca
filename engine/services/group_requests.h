#pragma once
// The console's user-group requests: GetUserGroups lists the groups with their members;
// SetUserGroups creates, renames, refills and deletes groups, group by group, over acknowledged
// frames of code 15.

#include <cstdint>
#include <span>

namespace engine {

struct ConsoleConnection;

// Reply stream: "%X:" the number of groups, then per group "%X=" its id, its name (at most 63
// characters) with its NUL, "%X:" HasIPRange, "%X:" the member count and "%X=" per member.
int GetUserGroups(ConsoleConnection& connection, std::span<std::uint8_t> data);

// Data: "%X:" the number of groups, then per group its id (0 = new), its name with its NUL
// (within 64 bytes), HasIPRange, the member count (negative: delete the group) and the members,
// numbers as hexadecimal tokens. Reply u32 little-endian 1 when every store succeeded, else 0.
// The duplicate machines are removed and the rule masks rebuilt whatever the outcome.
int SetUserGroups(ConsoleConnection& connection, std::span<std::uint8_t> data);

}  // namespace engine
