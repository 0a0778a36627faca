#include "engine/storage/engine_database_seam.h"

#include "engine/core/connection_tables_seam.h"
#include "engine/groups/exclusion_lists.h"
#include "engine/storage/engine_database.h"

namespace engine {

// The engine's one database object behind every call; it writes the engine's connection tables,
// leaving out the connections of the addresses the settings exclude.
EngineDatabaseCalls DefaultEngineDatabaseCalls() {
    EngineDatabaseCalls calls;
    calls.SetLimits = [](int expire_days, int size_limit) {
        TheEngineDatabase().SetLimits(expire_days, size_limit);
    };
    calls.Open = [](const std::string& base_name, bool read_only) {
        EngineDatabase& database = TheEngineDatabase();
        database.AttachTables(&Tables().connection_tables(), &Tables().connections());
        database.SetExcludedAddressCheck(&IsExcludedAddress);
        return database.Open(base_name, nullptr, read_only);
    };
    calls.RunExpiry = [] { RunExpiry(); };
    calls.MarkStart = [](bool read_only) { return TheEngineDatabase().MarkStart(read_only); };
    calls.Update = [](DBTime slice_start, bool ended) {
        return TheEngineDatabase().Update(slice_start, ended);
    };
    calls.TruncateAfter = [](DBTime t) { TheEngineDatabase().TruncateAfter(t); };
    calls.Close = [] { TheEngineDatabase().Close(); };
    return calls;
}

EngineDatabaseCalls& EngineDatabaseSeam() {
    static EngineDatabaseCalls calls = DefaultEngineDatabaseCalls();
    return calls;
}

}  // namespace engine
