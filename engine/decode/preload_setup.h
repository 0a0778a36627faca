#pragma once
// The PreloadCache of a packet-analysis thread, when the settings file's [PreLoad] Enable is set:
// its connection table, which the thread uses in place of the engine's, and its address and name
// maps with the preloaded remote sites in their fixed regions, which no lookup evicts.

#include <cstdint>
#include <string>

namespace engine {

class PreloadCache;

// [PreLoad] Enable of the settings file (default 0).
bool PreloadEnabled(const std::string& settings_file);

// Sizes the cache for `net_size` nodes and fills the fixed regions of its maps from the identity
// tables' remote sites, as the [Preload] switches select them. False when its connection table
// cannot be allocated; the thread then works without a cache.
bool SetUpPreloadCache(PreloadCache& cache, int32_t net_size);

}  // namespace engine
