// The engine's own category table, [Preload] switches and exclusion lists: the table is filled
// while the library loads, from the engine's texts; the packet analysis reaches the switches
// through its seam; a malformed exclusion list goes to the engine log once.
// Each test touches one of these process-wide objects, which are filled once per process.
#include <gtest/gtest.h>

#include <string>

#include "common/user_groups/address_order.h"
#include "engine/categories/category_lookup_seam.h"
#include "engine/categories/category_table.h"
#include "engine/categories/preload_switches_seam.h"
#include "engine/groups/exclusion_lists.h"
#include "tests/engine/support/engine_fixture.h"

namespace {

using engine_test::EngineTest;

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(EngineTest, TheCategoryTableIsLoadedWithTheLibrary) {
    root().WriteSettings(
        "[Categories]\r\nVersion=3\r\n0=Other\r\n4=News\r\n9=#4\r\n"
        "[Ratings]\r\nDefault=00003\r\n");
    ASSERT_TRUE(Load());
    const engine::CategoryTable& table = engine::EngineCategoryTable();
    ASSERT_TRUE(table.Loaded());
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.Version(), 3);
    EXPECT_EQ(table.GetName(9), "News");
    EXPECT_EQ(table.GetRating(9), 3);
    EXPECT_EQ(table.GetRatingName(table.GetRating(9)), "Productive");
    EXPECT_EQ(table.GetRatingName(0), "Not Rated");
    EXPECT_EQ(table.GetTrafficKindName(1), "Network Overhead");
    EXPECT_EQ(table.GetDirectionName(1), "Outgoing");

    // The identity tables resolve aliases through the same table.
    const engine::CategoryLookupCalls lookup = engine::DefaultCategoryLookupCalls();
    EXPECT_EQ(lookup.ResolveCategory(9), 4u);
    EXPECT_EQ(lookup.ResolveCategory(4), 4u);
    EXPECT_EQ(lookup.ResolveCategory(200), 0u);
}

TEST_F(EngineTest, ThePacketAnalysisAsksTheEnginesPreloadSwitches) {
    root().WriteSettings("[Preload]\r\nCategories=5,300\r\nNames=1\r\n");
    ASSERT_TRUE(Load());
    const engine::PreloadSwitchCalls& switches = engine::PreloadSwitchesSeam();
    EXPECT_TRUE(switches.IsPreloadCategory(5));
    EXPECT_FALSE(switches.IsPreloadCategory(0));
    EXPECT_FALSE(switches.IsPreloadCategory(44));
    EXPECT_TRUE(switches.IsPreloadNames());
    EXPECT_FALSE(switches.IsPreloadAddresses());
    // The identity tables' preload counts ask the same switches.
    EXPECT_TRUE(engine::DefaultCategoryLookupCalls().IsPreloadCategory(5));
    EXPECT_FALSE(engine::DefaultCategoryLookupCalls().IsPreloadCategory(6));
}

TEST_F(EngineTest, AMalformedExcludeListIsLoggedOnceToTheEngineLog) {
    root().WriteSettings("[VTLDATA]\r\nExclude=10.0.0.1;10.0.0.256;\r\nExclude User=alice\r\n");
    ASSERT_TRUE(Load());
    EXPECT_FALSE(engine::IsExcludedAddress(user_groups::StoredAddress(10, 0, 0, 1)));
    EXPECT_FALSE(engine::IsExcludedAddress(user_groups::StoredAddress(10, 0, 0, 1)));
    EXPECT_TRUE(engine::IsExcludedUser("Alice"));
    EXPECT_EQ(Occurrences(Log(), "Exclude list has bad entry"), 1u);
    EXPECT_EQ(Occurrences(Log(), "Exclude list has bad format"), 0u);
}

}  // namespace
