#pragma once
// The engine's shared tables: its connection table, the URL connection and stream tables, the
// RuleMaskCache, and the list of connection tables that the statistics update walks (the
// engine's own first). The engine allocates the three connection tables once the subnets are
// known, and sizes the RuleMaskCache before the analysis threads start.

#include <cstdint>

#include "engine/tables/connection_table.h"
#include "engine/tables/connection_table_list.h"
#include "engine/tables/rule_mask_cache.h"
#include "engine/tables/stream_table.h"
#include "engine/tables/url_connection_table.h"

namespace engine {

class EngineTables {
  public:
    // `compute_rule_mask` is the blocking rules' GetRuleMaskForID.
    explicit EngineTables(RuleMaskCache::ComputeMask compute_rule_mask);
    EngineTables(const EngineTables&) = delete;
    EngineTables& operator=(const EngineTables&) = delete;

    // The connection, URL connection and stream tables with ConnectionTableCapacity(net_size)
    // slots each. False when one cannot be allocated (the engine reports message 55); the tables
    // then store nothing.
    bool AllocateConnectionTables(int32_t net_size);

    // The RuleMaskCache with RuleMaskCacheCapacity(net_size) slots, emptied. False when it
    // cannot be allocated; it then computes every mask on each call.
    bool SizeRuleMaskCache(int32_t net_size);

    ConnectionTable& connections() { return connections_; }
    StreamTable& streams() { return streams_; }
    UrlConnectionTable& url_connections() { return url_connections_; }
    RuleMaskCache& rule_masks() { return rule_masks_; }
    ConnectionTableList& connection_tables() { return connection_tables_; }

  private:
    ConnectionTable connections_;
    StreamTable streams_;
    UrlConnectionTable url_connections_{streams_};
    RuleMaskCache rule_masks_;
    ConnectionTableList connection_tables_;
};

}  // namespace engine
