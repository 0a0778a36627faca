#include "engine/identity/engine_tables_seam.h"

#include "engine/core/connection_tables_seam.h"

namespace engine {

EngineTableCalls DefaultEngineTableCalls() {
    // The engine's connection table drops events while it has no slots, and its RuleMaskCache
    // stores nothing before it is sized: both can be reached from the first load on.
    return EngineTableCalls{[]() -> ConnectionTable* { return &Tables().connections(); },
                            [](uint32_t id) { Tables().rule_masks().Refresh(id); }};
}

EngineTableCalls& EngineTableSeam() {
    static EngineTableCalls calls = DefaultEngineTableCalls();
    return calls;
}

}  // namespace engine
