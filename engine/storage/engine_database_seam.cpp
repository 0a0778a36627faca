#include "engine/storage/engine_database_seam.h"

namespace engine {

// No statistics store is built yet: opening succeeds and every write is accepted and dropped.
EngineDatabaseCalls DefaultEngineDatabaseCalls() {
    EngineDatabaseCalls calls;
    calls.SetLimits = [](int, int) {};
    calls.Open = [](const std::string&, bool) { return true; };
    calls.RunExpiry = [] {};
    calls.MarkStart = [](bool) { return true; };
    calls.Update = [](DBTime, bool) { return true; };
    calls.TruncateAfter = [](DBTime) {};
    calls.Close = [] {};
    return calls;
}

EngineDatabaseCalls& EngineDatabaseSeam() {
    static EngineDatabaseCalls calls = DefaultEngineDatabaseCalls();
    return calls;
}

}  // namespace engine
