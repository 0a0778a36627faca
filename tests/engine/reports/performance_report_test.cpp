// The performance report's computed fields and orders, and its text layouts (BaseCode 5, 6, 7)
// from a SQLite access log of the test's own.

#include "engine/reports/performance_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/reports/access_log_report_fixture.h"
#include "tests/engine/services/time_zone.h"

namespace reports_test {
namespace {

using engine::PerformanceKey;
using engine::PerformanceRow;

TEST(ComputePerformance, FillsTheComputedFieldsInItsOrderAndWidths) {
    struct Case {
        const char* name;
        PerformanceRow in;
        uint32_t duration, throughput, volume;
        uint16_t units, unit_size, error_pct;
    };
    const auto row = [](uint32_t duration, uint32_t data, uint32_t volume, uint32_t error,
                        uint16_t units) {
        PerformanceRow r;
        r.duration = duration;
        r.data_volume = data;
        r.volume = volume;
        r.error_volume = error;
        r.units = units;
        return r;
    };
    const std::vector<Case> cases = {
        {"a third in error", row(10, 1000, 30, 10, 3), 10, 100, 30, 3, 10, 33},
        {"error bytes of no volume", row(10, 0, 0, 1, 1), 10, 0, 1, 1, 0, 100},
        {"no duration", row(0, 700, 70, 0, 1), 1, 700, 70, 1, 70, 0},
        {"no units", row(5, 10, 90, 0, 0), 5, 2, 90, 1, 90, 0},
        {"a unit size past 16 bits", row(1, 0, 0x30000, 0, 1), 1, 0, 0x30000, 1, 0, 0},
        {"a share rounded up", row(1, 0, 200, 1, 1), 1, 0, 200, 1, 200, 1},
        // 0xFFFFFFFF * 200 wraps in 32 bits: 0xFFFFFF38 / 1 + 1 kept in 16 bits is 0xFF39.
        {"a product past 32 bits", row(1, 0, 1, 0xFFFFFFFF, 1), 1, 0, 1, 1, 1, 0xFF39 / 2},
    };
    for (const Case& c : cases) {
        PerformanceRow r = c.in;
        engine::ComputePerformance(r);
        EXPECT_EQ(r.duration, c.duration) << c.name;
        EXPECT_EQ(r.throughput, c.throughput) << c.name;
        EXPECT_EQ(r.volume, c.volume) << c.name;
        EXPECT_EQ(r.units, c.units) << c.name;
        EXPECT_EQ(r.unit_size, c.unit_size) << c.name;
        EXPECT_EQ(r.error_pct, c.error_pct) << c.name;
    }
}

TEST(PerformanceKeyLess, OrdersNodesThenValuesWithTheTotalRowLast) {
    const PerformanceKey a{3, 1}, b{3, 7}, total{3, engine::kTotalRowValue}, next{4, 0};
    for (const bool descending : {false, true}) {
        EXPECT_TRUE(engine::PerformanceKeyLess(a, total, descending));
        EXPECT_TRUE(engine::PerformanceKeyLess(b, total, descending));
        EXPECT_FALSE(engine::PerformanceKeyLess(total, a, descending));
        EXPECT_TRUE(engine::PerformanceKeyLess(total, next, descending));
        EXPECT_FALSE(engine::PerformanceKeyLess(a, a, descending));
    }
    EXPECT_TRUE(engine::PerformanceKeyLess(a, b, false));
    EXPECT_TRUE(engine::PerformanceKeyLess(b, a, true));
    PerformanceRow row;
    row.volume = 5;
    row.throughput = 6;
    row.application = 7;
    EXPECT_EQ(engine::PerformanceSortValue(row, 2), 5u);
    EXPECT_EQ(engine::PerformanceSortValue(row, 3), 6u);
    EXPECT_EQ(engine::PerformanceSortValue(row, 30), 7u);
}

TEST(MergePerformanceRows, TakesTheFirstRunsRowOnEqualKeys) {
    // Pairs of (key, position): two sorted runs.
    std::vector<std::pair<int, int>> rows = {{1, 0}, {3, 1}, {3, 2}, {1, 3}, {3, 4}, {5, 5}};
    std::vector<std::pair<int, int>> scratch(rows.size());
    engine::MergePerformanceRows(
        rows, 0, 3, 6, [](const auto& a, const auto& b) { return a.first < b.first; }, scratch);
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{1, 0}, {1, 3}, {3, 1}, {3, 2}, {3, 4},
                                                      {5, 5}}));
}

class PerformanceTextTest : public AccessLogReportTest {
  protected:
    PerformanceTextTest() {
        params_.BreakBy = 12;
        params_.Since = static_cast<int32_t>(At(0, 0));
        params_.Until = static_cast<int32_t>(At(1, 0));
        OpenLog();
        // Lab: the shop (web), the news site (web) and the shop by mail; PC2: the shop (web).
        Add({Access(At(0, 0), kLab, kShop, "/a", 3000, 10),
             Access(At(0, 10), kLab, kNews, "/b", 1000, 5),
             Access(At(0, 20), kLab, kShop, "", 2000, 20, 4, 25),
             Access(At(0, 30), kPc2, kShop, "/d", 500, 0)});
    }

    engine_test::ScopedTimeZone utc_{"UTC0"};
};

std::string Line(std::initializer_list<std::pair<const char*, int>> columns) {
    std::string line;
    for (const auto& [text, width] : columns) {
        std::string piece = text;
        if (piece.size() < static_cast<size_t>(width)) piece.append(width - piece.size(), ' ');
        line += piece;
    }
    return line + "\r\n";
}

TEST_F(PerformanceTextTest, PerNodeLayoutNamesTheNodeOnItsFirstRowOnly) {
    params_.BaseCode = 5;
    const auto row = [](const char* name, const char* application, const char* volume) {
        return Line({{name, 30}, {"0", 10}, {application, 20}, {volume, 10}, {"0 KB", 10},
                     {"0%", 10}});
    };
    // The mail row has no URL and is listed all the same; a total row keeps the application of
    // its node's first row.
    EXPECT_EQ(RunToText(), Line({{"Name", 30}, {"Throughput (kb/s)", 10}, {"Application", 20},
                                 {"Volume", 10}, {"Error Vol", 10}, {"Error Vol %", 10}}) +
                               row("[Lab]", "Web", "4 KB") + row("", "Mail", "2 KB") +
                               row("", "Web", "6 KB") + row("[PC2]", "Web", "0 KB") +
                               row("", "Web", "0 KB"));
}

TEST_F(PerformanceTextTest, TotalsLayoutsListOneRowPerNode) {
    params_.BaseCode = 7;
    EXPECT_EQ(RunToText(),
              Line({{"Name", 30}, {"Throughput (kb/s)", 10}, {"Volume", 10}, {"Error Vol", 10},
                    {"Error Vol %", 10}}) +
                  Line({{"[Lab]", 30}, {"0", 10}, {"6 KB", 10}, {"0 KB", 10}, {"0%", 10}}) +
                  Line({{"[PC2]", 30}, {"0", 10}, {"0 KB", 10}, {"0 KB", 10}, {"0%", 10}}));

    params_.Flags = 0x2;  // the sites are the nodes, with their number of partners
    EXPECT_EQ(RunToText(),
              Line({{"Site", 30}, {"Volume", 10}, {"# of User", 10}}) +
                  Line({{"[news.example.org]", 30}, {"1 KB", 10}, {"1", 10}}) +
                  Line({{"[www.example.com]", 30}, {"5 KB", 10}, {"2", 10}}));
}

TEST_F(PerformanceTextTest, DetailLayoutListsEveryAccessOnceUnderItsNode) {
    params_.BaseCode = 6;
    const auto row = [](const char* time, const char* node, const char* site,
                        const char* application, const char* volume) {
        return Line({{time, 20}, {node, 30}, {site, 20}, {application, 20}, {volume, 10},
                     {"0:00", 10}, {"0 KB", 10}, {"0%", 10}});
    };
    EXPECT_EQ(RunToText(),
              Line({{"Time", 20}, {"Name", 30}, {"Site", 20}, {"Application", 20},
                    {"Volume", 10}, {"Duration", 10}, {"Error Vol", 10}, {"Error Vol %", 10}}) +
                  row("Sun Sep  9 02:00:00 2001", "[Lab]", "[www.example.com]", "Web", "3 KB") +
                  row("Sun Sep  9 02:00:10 2001", "[Lab]", "[news.example.org]", "Web", "1 KB") +
                  row("Sun Sep  9 02:00:20 2001", "[Lab]", "[www.example.com]", "Mail", "2 KB") +
                  row("Sun Sep  9 02:00:30 2001", "[PC2]", "[www.example.com]", "Web", "0 KB"));
    EXPECT_NE(Log().find(":nCount=4\n"), std::string::npos) << Log();
}

}  // namespace
}  // namespace reports_test
