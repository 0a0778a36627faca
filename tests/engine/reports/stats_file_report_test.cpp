// A report over a real statistics file: GatherStats hands the run its records in a private
// copy-on-write mapping, the run marks and changes them there, a second pass answers from the
// marks, and the file is byte for byte what it was.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/time_now.h"
#include "engine/reports/report_nodes.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/stats_filter.h"
#include "engine/storage/engine_database.h"
#include "include/password/password_digest.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/reports/reports_fixture.h"
#include "tests/support/temp_dir.h"

namespace reports_test {
namespace {

namespace rt = platform::runtime;
using engine::ReportQueryContext;

constexpr uint32_t kInterval = 900;

// What the run saw inside the callback.
struct Outcome {
    int calls = 0;
    uint32_t count = 0;
    std::vector<bool> verdicts;
    std::vector<bool> second_verdicts;
    std::vector<StatsRecord> marked;
    uint32_t matched = 0;
    uint32_t matched_again = 0;
};
Outcome* g_outcome = nullptr;

void OnGathered(engine::StatsQuery* query, StatsRecord* first, uint32_t count) {
    auto& context = *static_cast<ReportQueryContext*>(query->context);
    Outcome& outcome = *g_outcome;
    ++outcome.calls;
    outcome.count = count;
    context.main_records = first;
    context.main_count = count;
    ASSERT_TRUE(engine::CollectReportNodes(context));
    outcome.matched = context.matched_records;
    for (uint32_t i = 0; i < count; ++i) {
        outcome.verdicts.push_back(!engine::IsRecordRejected(first[i]));
        outcome.marked.push_back(first[i]);
    }

    // Params that would reject every record now leave the kept verdicts alone.
    context.params.Options |= 0x10000 | 0x20000;
    context.params.NodeID = kUnknownSite;
    ASSERT_TRUE(engine::CollectReportNodes(context));
    outcome.matched_again = context.matched_records;
    for (uint32_t i = 0; i < count; ++i) {
        outcome.second_verdicts.push_back(engine::FilterStatsRecord(context, first[i]));
    }
}

std::string FileBytes(const std::vector<StatsRecord>& records) {
    std::string bytes("VTLRDBMF ver-04\0", 16);
    const auto digest = password::DigestBytes(password::PasswordDigest(nullptr));
    bytes.append(digest.begin(), digest.end());
    bytes.append(52 - bytes.size(), '\0');
    for (const StatsRecord& r : records) {
        const auto b = records::EncodeStatsRecord(r);
        bytes.append(b.begin(), b.end());
    }
    return bytes;
}

using StatsFileReportTest = ReportsTest;

TEST_F(StatsFileReportTest, AReportMarksOnlyItsOwnCopyOfTheRecords) {
    const uint32_t t0 = kSomeTime;
    const auto at = [t0](int slice, int second) { return t0 + slice * kInterval + second; };
    const std::vector<StatsRecord> records = {
        Record(kSales, kShop, 100, 2000, 4, 80, at(0, 60)),
        Record(kSales, kPc2, 100, 100, 4, 80, at(0, 120)),            // intranet
        Record(0, kLab, 0, 0, 1, 5, at(1, 0)),                        // a new node: an event
        Record(kJohnOnAccounting, kNews, 10, 20, 4, 25, at(1, 60)),
        Record(kLab, kShop, 5, 5, 4, 80, at(1, 300)),                 // in no group
        Record(kKiosk, kShop, 5, 5, 4, 80, at(2, 60)),                // node-filter group
        Record(kPc2, kShop, -3, 7, 4, 80, at(2, 100)),
        Record(0, 0, 0, 0, 1, 2, at(2, 0)),  // the time mark, which GatherStats keeps back
    };
    const std::vector<bool> expected = {true, false, false, true, false, false, true};

    auto clock = std::make_shared<rt::FakeClock>(rt::UnixSecondsToFileTime(at(3, 10)));
    rt::ScopedClock scoped_clock(clock);
    engine::ForgetTimeNow();
    const std::string path = site_.root().WriteProgramFile("VTLDBASE.VR", FileBytes(records));
    engine::EngineDatabase database;
    database.SetTimeInterval(kInterval);
    database.SetFreeSpaceSource([](uint64_t*) { return false; });
    ASSERT_EQ(database.OpenStatsFile(path, nullptr, false), engine::StatsFileOpen::kOpen);
    database.Trim(0, -2);
    const std::string before = test_support::ReadFile(path);
    ASSERT_EQ(before, FileBytes(records));

    params_.Since = static_cast<int32_t>(t0);
    params_.Until = static_cast<int32_t>(at(3, 0));
    params_.Options = 0x40000;  // ExcludeIntranet
    params_.Flags = 0x8;        // by user group
    ReportQueryContext context(params_);
    engine::StartReportRun(context);
    context.main_query.callback = &OnGathered;
    Outcome outcome;
    g_outcome = &outcome;
    EXPECT_EQ(database.Gather(context.main_query), 0);
    g_outcome = nullptr;

    ASSERT_EQ(outcome.calls, 1);
    ASSERT_EQ(outcome.count, records.size() - 1);
    EXPECT_EQ(outcome.verdicts, expected);
    EXPECT_EQ(outcome.matched, 3u);
    EXPECT_EQ(outcome.second_verdicts, expected) << "a second pass answers from the marks";
    EXPECT_EQ(outcome.matched_again, 3u);
    // The run's copy holds the marks and the groups in place of the machines.
    EXPECT_EQ(uint32_t{outcome.marked[0].time}, at(0, 60) | 0x80000000u);
    EXPECT_EQ(uint32_t{outcome.marked[0].id1}, kSalesTeam);
    EXPECT_EQ(uint32_t{outcome.marked[3].id1}, kOffice);
    EXPECT_EQ(uint32_t{outcome.marked[1].time}, 0xFFFFFFFFu);
    EXPECT_EQ(engine::RecordTime(outcome.marked[6]), at(2, 100));
    std::vector<EndpointID> report_nodes;
    for (const auto& entry : context.report_nodes) report_nodes.push_back(entry.first);
    EXPECT_EQ(report_nodes, (std::vector<EndpointID>{kSalesTeam, kOffice}));

    database.CloseStatsFile();
    EXPECT_EQ(test_support::ReadFile(path), before) << "the statistics file never changes";
}

}  // namespace
}  // namespace reports_test
