#pragma once
// The block line of the engine log.

#include <cstdint>

namespace engine {

// Action indexes of the block line.
enum BlockAction : int { kBlockNone = 0, kBlockIcmp = 1, kBlockTcp = 2, kBlockHttp = 3 };

// Writes "Block: from [%s] to [%s] by %s. %s." with the names of both ends (the machine's or the
// site's name), the action ("None", "ICMP", "TCP", "HTTP" by its index) and "OK" or "Fail".
void LogBlock(std::uint32_t from, std::uint32_t to, int action, bool success);

}  // namespace engine
