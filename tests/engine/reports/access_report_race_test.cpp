// Access and performance reports on several threads at once, with different sort columns and
// directions: the performance report's comparisons read a column and direction shared under the
// report lock, so a run that sorted by another run's column would write another order. Each
// output must equal the one the same report wrote alone.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/engine/reports/access_log_report_fixture.h"
#include "tests/engine/services/time_zone.h"

namespace reports_test {
namespace {

class AccessReportRaceTest : public AccessLogReportTest {
  protected:
    engine_test::ScopedTimeZone utc_{"UTC0"};
};

console::ReportParams Report(uint32_t break_by, uint32_t base_code, uint32_t sort_order,
                             uint32_t flags) {
    console::ReportParams p;
    p.BreakBy = break_by;
    p.BaseCode = base_code;
    p.SortOrder = sort_order;
    p.Flags = flags;
    p.Options = 0xD0000;
    p.Since = static_cast<int32_t>(At(0, 0));
    p.Until = static_cast<int32_t>(At(4, 0));
    return p;
}

TEST_F(AccessReportRaceTest, ConcurrentRunsWriteWhatEachWritesAlone) {
    OpenLog();
    const EndpointID users[] = {kLab, kPc2, kSales, kJohnOnAccounting};
    const EndpointID sites[] = {kShop, kNews, kBareSite};
    std::vector<records::AccessLogRecord> rows;
    for (int i = 0; i < 60; ++i) {
        const uint16_t subtype = i % 3 == 0 ? 25 : 80;
        rows.push_back(Access(At(i / 20, i), users[i % 4], sites[(i * 7) % 3],
                              "/page" + std::to_string(i), 100 * (i % 11) + 7, i % 13, 4,
                              subtype));
    }
    Add(rows);

    const std::vector<console::ReportParams> reports = {
        Report(12, 5, 30, 0x4), Report(12, 5, 0, 0),  Report(12, 7, 10, 0x4),
        Report(12, 6, 40, 0),   Report(12, 5, 2, 0x4), Report(7, 1, 2, 0),
        Report(7, 0, 5, 0x2),   Report(12, 7, 0, 0x6),
    };
    std::vector<std::string> alone;
    for (size_t i = 0; i < reports.size(); ++i) {
        alone.push_back(RunToText(reports[i], "alone" + std::to_string(i) + ".txt"));
        ASSERT_GT(alone.back().size(), 100u) << i;
    }

    constexpr int kRounds = 4;
    std::vector<std::vector<std::string>> written(reports.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < reports.size(); ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < kRounds; ++round) {
                written[i].push_back(RunToText(
                    reports[i], "run" + std::to_string(i) + "-" + std::to_string(round) + ".txt"));
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < reports.size(); ++i) {
        for (const std::string& text : written[i]) EXPECT_EQ(text, alone[i]) << "report " << i;
    }
}

}  // namespace
}  // namespace reports_test
