#include "engine/tables/engine_tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/tables/table_sizes.h"

namespace engine {
namespace {

TEST(TableSizes, FollowNetSize) {
    struct Case {
        int32_t net_size;
        int32_t connections;
        int32_t rule_masks;
    };
    const Case cases[] = {
        {100, 6666, 1000},  // 2000 would be below the floor
        {333, 6666, 3330},
        {334, 6680, 3340},
        {5000, 100000, 50000},
        {0, kBuiltInNetSize * 20, kBuiltInNetSize * 10},  // the built-in network size
        {-5, kBuiltInNetSize * 20, kBuiltInNetSize * 10},
        {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},  // saturates, so allocation fails instead of wrapping
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConnectionTableCapacity(c.net_size), c.connections) << c.net_size;
        EXPECT_EQ(RuleMaskCacheCapacity(c.net_size), c.rule_masks) << c.net_size;
    }
}

TEST(EngineTables, AllocatesTheThreeConnectionTablesAndSizesTheRuleMaskCache) {
    EngineTables tables([](uint32_t) { return 0u; });
    EXPECT_EQ(tables.connections().capacity(), 0);
    ASSERT_TRUE(tables.AllocateConnectionTables(100));
    EXPECT_EQ(tables.connections().capacity(), 6666);
    EXPECT_EQ(tables.url_connections().capacity(), 6666);
    EXPECT_EQ(tables.streams().capacity(), 6666);
    ASSERT_TRUE(tables.SizeRuleMaskCache(100));
    EXPECT_EQ(tables.rule_masks().capacity(), 1000);
}

TEST(EngineTables, TablesThatCannotBeAllocatedStoreNothing) {
    EngineTables tables([](uint32_t) { return 0u; });
    EXPECT_FALSE(tables.AllocateConnectionTables(0x7FFFFFFF));
    EXPECT_EQ(tables.connections().capacity(), 0);
    EXPECT_FALSE(tables.SizeRuleMaskCache(0x7FFFFFFF));
    EXPECT_EQ(tables.rule_masks().capacity(), 0);
    EXPECT_EQ(tables.rule_masks().GetRuleMask(5), 0u);
}

TEST(EngineTables, ListHoldsTheEnginesTableFirstThenTheCaches) {
    EngineTables tables([](uint32_t) { return 0u; });
    ConnectionTable cache_table;
    tables.connection_tables().Add(cache_table);
    std::vector<ConnectionTable*> seen;
    tables.connection_tables().ForEach([&](ConnectionTable& t) { seen.push_back(&t); });
    EXPECT_EQ(seen, (std::vector<ConnectionTable*>{&tables.connections(), &cache_table}));
    tables.connection_tables().Remove(cache_table);
    seen.clear();
    tables.connection_tables().ForEach([&](ConnectionTable& t) { seen.push_back(&t); });
    EXPECT_EQ(seen, (std::vector<ConnectionTable*>{&tables.connections()}));
}

}  // namespace
}  // namespace engine
