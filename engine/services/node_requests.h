#pragma once
// The console's node requests: GetNodeList lists the machines changed since a time, with their
// addresses and display names; SetNodeInfo names a machine or a site by hand and puts a site
// into a content category.

#include <cstdint>
#include <span>

namespace engine {

struct ConsoleConnection;

// Data: exactly 4 bytes, the time (u32 little-endian). Reply stream: "%X:" now, "%X:" the count,
// then per machine "%X=" its EndpointID, "%X," 1 when its machine is in the node-filter group
// (else 0), "%s;" its dotted address and its display name with the NUL.
int GetNodeList(ConsoleConnection& connection, std::span<std::uint8_t> data);

// Data: "%X,%X,%s" (EndpointID, category, name) with its NUL. Reply: u32 little-endian, the
// result of the last store made.
int SetNodeInfo(ConsoleConnection& connection, std::span<std::uint8_t> data);

}  // namespace engine
