#pragma once
// Where the start-up meets the connection tables and the RuleMaskCache: the three connection
// tables are allocated once the start-up gate opens, and the resolving loop sizes the
// RuleMaskCache and empties it, both from the setting NetSize. The calls in force can be replaced
// (tests); the defaults work on the engine's tables.

#include <functional>

#include "engine/tables/engine_tables.h"

namespace engine {

struct ConnectionTablesCalls {
    // Allocates the connection, URL connection and stream tables for `net_size` nodes; false when
    // one cannot be allocated (message 55).
    std::function<bool(int net_size)> AllocateConnectionTables;
    // Sizes the RuleMaskCache for `net_size` nodes and empties it; a cache that cannot be
    // allocated stays without slots.
    std::function<void(int net_size)> SizeRuleMaskCache;
};

ConnectionTablesCalls& ConnectionTablesSeam();
ConnectionTablesCalls DefaultConnectionTablesCalls();

// The engine's tables.
EngineTables& Tables();

}  // namespace engine
