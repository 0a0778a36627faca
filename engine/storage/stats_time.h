#pragma once
// The statistics store's view of time: DBTime and its slices.

#include <cstdint>

namespace engine {

using DBTime = uint32_t;  // seconds since 1970-01-01 00:00 UTC

constexpr DBTime SliceOf(DBTime t, uint32_t interval) { return t - t % interval; }

}  // namespace engine

namespace engine {

// The current time as the statistics store reads it.
DBTime StatsNow();

}  // namespace engine
