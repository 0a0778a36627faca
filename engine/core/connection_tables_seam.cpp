#include "engine/core/connection_tables_seam.h"

#include "engine/rules/rules_seam.h"

namespace engine {

EngineTables& Tables() {
    // Never destroyed: threads abandoned at a shutdown may still reach the tables.
    static EngineTables* tables =
        new EngineTables([](uint32_t id) { return RulesSeam().GetRuleMaskForID(id); });
    return *tables;
}

ConnectionTablesCalls DefaultConnectionTablesCalls() {
    return ConnectionTablesCalls{
        [](int net_size) { return Tables().AllocateConnectionTables(net_size); },
        [](int net_size) { Tables().SizeRuleMaskCache(net_size); }};
}

ConnectionTablesCalls& ConnectionTablesSeam() {
    static ConnectionTablesCalls calls = DefaultConnectionTablesCalls();
    return calls;
}

}  // namespace engine
