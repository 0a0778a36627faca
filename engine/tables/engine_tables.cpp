#include "engine/tables/engine_tables.h"

#include <utility>

#include "engine/tables/table_sizes.h"

namespace engine {

EngineTables::EngineTables(RuleMaskCache::ComputeMask compute_rule_mask)
    : rule_masks_(std::move(compute_rule_mask)) {
    connection_tables_.Add(connections_);
}

bool EngineTables::AllocateConnectionTables(int32_t net_size) {
    const int32_t n = ConnectionTableCapacity(net_size);
    bool ok = connections_.Init(n);
    ok = url_connections_.Init(n) && ok;
    ok = streams_.Init(n) && ok;
    return ok;
}

bool EngineTables::SizeRuleMaskCache(int32_t net_size) {
    return rule_masks_.Init(RuleMaskCacheCapacity(net_size));
}

}  // namespace engine
