#include "engine/identity/engine_tables_seam.h"

namespace engine {

EngineTableCalls DefaultEngineTableCalls() {
    return EngineTableCalls{[]() -> ConnectionTable* { return nullptr; }, [](uint32_t) {}};
}

EngineTableCalls& EngineTableSeam() {
    static EngineTableCalls calls = DefaultEngineTableCalls();
    return calls;
}

}  // namespace engine
