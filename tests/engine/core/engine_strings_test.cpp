#include "engine/core/engine_strings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine_log.h"

namespace {

TEST(EngineStrings, TableIsSortedAndFindsTheSpineMessages) {
    const auto table = engine::EngineStringTable();
    ASSERT_FALSE(table.empty());
    for (size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].id, table[i].id) << table[i].id;
    EXPECT_EQ(engine::EngineStringText(10), "Failed to load blocking rules");
    EXPECT_EQ(engine::EngineStringText(28),
              "Windows system call failed - See VTLDATA.LOG for details.");
    EXPECT_EQ(engine::EngineStringText(37), "Failed to initialize network monitor");
    EXPECT_EQ(engine::EngineStringText(55), "Internal cache initialization failed.");
    EXPECT_FALSE(engine::EngineStringText(9999).has_value());
}

TEST(EngineStrings, FormatResourceMessageFillsInsertsAndCuts) {
    EXPECT_EQ(engine::FormatResourceMessage(31, 255, {"Adapter not found"}),
              "Unable to load driver. Adapter not found. Monitoring features are disabled.");
    EXPECT_EQ(engine::FormatResourceMessage(37, 6), "Failed");
    EXPECT_EQ(engine::FormatResourceMessage(9999, 255), "");
}

}  // namespace
