#pragma once
// Table capacities from the setting NetSize, the expected number of nodes.

#include <cstdint>

namespace engine {

// The network size taken when NetSize is 0, missing or not positive.
inline constexpr int32_t kBuiltInNetSize = 1000;

// The connection tables never go below this many slots.
inline constexpr int32_t kMinConnectionSlots = 6666;

// Slots of each connection table, of the URL connection table and of the stream table:
// NetSize x 20, at least 6666.
int32_t ConnectionTableCapacity(int32_t net_size);

// Slots of the RuleMaskCache: NetSize x 10.
int32_t RuleMaskCacheCapacity(int32_t net_size);

}  // namespace engine
