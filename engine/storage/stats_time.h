#pragma once
// The statistics store's view of time: DBTime and its slices.

#include <cstdint>

#include "include/vtldata/vtldata.h"

namespace engine {

constexpr DBTime SliceOf(DBTime t, uint32_t interval) { return t - t % interval; }

// The current time as the statistics store reads it (the engine's GetTimeNow).
DBTime StatsNow();

}  // namespace engine
