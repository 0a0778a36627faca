#pragma once
// Where the identity tables meet the engine's per-packet tables: the new-node event is carried
// by the engine's connection table, and a node whose names, address or category change has its
// rule mask recomputed in the RuleMaskCache. The defaults work on the engine's tables; until the
// start-up allocates them, events are dropped and masks are not cached. Tests replace the calls.

#include <cstdint>
#include <functional>

namespace engine {

class ConnectionTable;

struct EngineTableCalls {
    // The engine's connection table, or null while it is not allocated.
    std::function<ConnectionTable*()> EngineConnectionTable;
    // RuleMaskCache::Refresh of the engine's cache.
    std::function<void(uint32_t id)> RefreshRuleMask;
};

EngineTableCalls& EngineTableSeam();
EngineTableCalls DefaultEngineTableCalls();

}  // namespace engine
