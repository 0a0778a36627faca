// Report runs over small statistics files, without a reply connection: what the run has built
// when its writer is called (rows, cells, active times, kind volumes, totals, main destinations,
// row order, baseline), which writer each report kind reaches, and the errors that go to the
// engine log. The run writes a text report (a writer stands in), so the text report's call
// shows every statistics report's result.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/db_time.h"
#include "engine/core/engine_settings.h"
#include "engine/reports/report_aggregate.h"
#include "engine/reports/report_reply.h"
#include "engine/reports/report_rows_seam.h"
#include "engine/reports/report_run.h"
#include "engine/storage/display_name_cache.h"
#include "tests/engine/reports/report_run_fixture.h"
#include "tests/engine/services/time_zone.h"

namespace reports_test {
namespace {

using engine::ReportQueryContext;

// A record with the three kind counters given.
StatsRecord Counted(EndpointID id1, EndpointID id2, int32_t volume1, int32_t volume2,
                    uint32_t time, uint32_t data, uint32_t overhead, uint32_t error) {
    StatsRecord r = Record(id1, id2, volume1, volume2, 4, 80, time);
    r.data_bytes = data;
    r.overhead_bytes = overhead;
    r.error_bytes = error;
    return r;
}

class ReportRunUnitTest : public ReportRunTest {
  protected:
    ReportRunUnitTest() {
        params_.Since = static_cast<int32_t>(At(0, 0));
        params_.Until = static_cast<int32_t>(At(20, 0));
        params_.BreakBy = 2;
        params_.ColorBy = 1;
        params_.Options = 0x10000;  // no events
    }

    // A run with a text report: its call shows what the run built.
    Snapshot Built() {
        std::vector<Snapshot> taken = RunWithWriter();
        EXPECT_FALSE(taken.empty());
        EXPECT_EQ(taken.empty() ? "" : taken.back().writer, "WriteTextReport");
        return taken.empty() ? Snapshot{} : taken.back();
    }

    std::vector<Snapshot> RunWithWriter() {
        const size_t before = recorder_->Taken().size();
        console::ReportParams params = params_;
        ReportQueryContext context(params);
        context.writer = reinterpret_cast<engine::ReportWriter*>(&writer_stand_in_);
        engine::RunReport(context);
        std::vector<Snapshot> taken = recorder_->Taken();
        taken.erase(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(before));
        return taken;
    }

    int writer_stand_in_ = 0;
};

TEST_F(ReportRunUnitTest, VolumesAndTheirKinds) {
    struct Case {
        const char* what;
        int32_t volume1, volume2;
        uint32_t data, overhead, error;
        uint64_t volume;
        std::array<uint64_t, 3> kinds;
    };
    const Case cases[] = {
        {"a volume of -3 counts three megabytes", -3, 0, 1000, 60, 0, 3145728, {3145668, 60, 0}},
        {"beyond 32 bits the data share is taken in 64 bits", -5000, 0, 1000, 60, 40,
         5242880000, {5242879900, 60, 40}},
        {"counters that cover the volume stand for it", 10, 20, 1000, 60, 40, 1100,
         {1000, 60, 40}},
        {"beyond 32 bits and below the other counters the data share is 0", -4096, 0, 7,
         0xFFFFFFFF, 0xFFFFFFFF, 4294967296, {0, 0xFFFFFFFF, 0xFFFFFFFF}},
    };
    params_.Flags = 0x1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenStats({Counted(kSales, kShop, c.volume1, c.volume2, At(0, 100), c.data, c.overhead,
                           c.error)});
        const Snapshot s = Built();
        ASSERT_NE(s.Row(kSales), nullptr);
        EXPECT_EQ(s.Row(kSales)->volume, c.volume);
        EXPECT_EQ(s.Volume(kSales, 0), c.volume);
        EXPECT_EQ(s.Row(kSales)->kind_volumes, c.kinds);
        EXPECT_EQ(s.totals.volume, c.volume);
        EXPECT_EQ(s.Row(kSales)->count_a, 7u);  // frames of both ends
    }
}

TEST_F(ReportRunUnitTest, ActiveTimeTakesTheLongestActivityOfEachSlice) {
    struct Case {
        const char* what;
        uint32_t first, second;
        uint32_t active;
    };
    const Case cases[] = {
        {"one slice", At(0, 100), At(0, 300), 300},
        {"two slices", At(0, 100), At(1, 300), 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenStats({Record(kSales, kShop, 100, 2000, 4, 80, c.first),
                   Record(kSales, kNews, 100, 2000, 4, 80, c.second)});
        const Snapshot s = Built();
        ASSERT_NE(s.Row(kSales), nullptr);
        EXPECT_EQ(s.Row(kSales)->active_time, c.active);
        EXPECT_EQ(s.totals.active_time, c.active);
        EXPECT_EQ(s.Time(kSales, 0), 400u) << "a cell sums the seconds of every record";
        EXPECT_EQ(s.start, At(0, 0));
        EXPECT_EQ(s.end, engine::SliceStart(c.second, kInterval) + kInterval);
    }
}

TEST_F(ReportRunUnitTest, DirectionAndTrafficKindCells) {
    OpenStats({Counted(kSales, kShop, 100, 2000, At(0, 300), 1000, 60, 40),
               Counted(kShop, kPc2, 7, 5, At(1, 90), 0, 0, 0),
               Counted(kLab, kNews, 0, 0, At(1, 90), 0, 0, 0)});
    params_.ColorBy = 2;
    Snapshot s = Built();
    ASSERT_EQ(s.series_in_use, 2u);
    EXPECT_EQ(s.Time(kSales, 0), 300u);
    EXPECT_EQ(s.Time(kSales, 1), 300u);

    params_.Flags = 0x1;
    s = Built();
    EXPECT_EQ(s.Volume(kSales, 0), 2000u) << "incoming: what the second end sent";
    EXPECT_EQ(s.Volume(kSales, 1), 100u) << "outgoing: what the first end sent";
    EXPECT_EQ(s.Volume(kPc2, 0), 5u);
    EXPECT_EQ(s.Volume(kPc2, 1), 7u);

    // Data, network overhead and error: the volume 2100 splits into 2000, 60 and 40, and the
    // 300 seconds by those shares.
    params_.ColorBy = 14;
    s = Built();
    ASSERT_EQ(s.series_in_use, 3u);
    EXPECT_EQ(s.Volume(kSales, 0), 2000u);
    EXPECT_EQ(s.Volume(kSales, 1), 60u);
    EXPECT_EQ(s.Volume(kSales, 2), 40u);
    params_.Flags = 0;
    s = Built();
    EXPECT_EQ(s.Time(kSales, 0), 285u);
    EXPECT_EQ(s.Time(kSales, 1), 8u);
    EXPECT_EQ(s.Time(kSales, 2), 5u);
    // A record without volume has no shares: no time in any kind.
    EXPECT_EQ(s.Time(kLab, 0) + s.Time(kLab, 1) + s.Time(kLab, 2), 0u);
    EXPECT_EQ(s.Row(kLab)->active_time, 90u);
    EXPECT_EQ(s.Time(kPc2, 0), 90u) << "12 bytes, all of them data";
}

TEST_F(ReportRunUnitTest, TheMainDestinationIsThePartnerWithTheLargestShare) {
    // Node numbers: SALES 0, PC2 1; www.example.com 2, news.example.org 3.
    OpenStats({Record(kSales, kShop, 100, 900, 4, 80, At(0, 100)),
               Record(kNews, kSales, 600, 400, 4, 80, At(0, 500)),
               Record(kPc2, kShop, 10, 10, 4, 80, At(1, 100)),
               Record(kNews, kPc2, 10, 10, 4, 80, At(1, 200)),
               Record(kPc2, kShop, 10, 10, 4, 80, At(2, 300))});
    params_.Options |= 0x80000;
    params_.Flags = 0x1;
    Snapshot s = Built();
    EXPECT_EQ(s.Row(kSales)->main_destination, 2) << "equal volumes: the lower index";
    EXPECT_EQ(s.Row(kPc2)->main_destination, 2);

    params_.Flags = 0;  // by seconds
    s = Built();
    EXPECT_EQ(s.Row(kSales)->main_destination, 3);
    EXPECT_EQ(s.Row(kPc2)->main_destination, 2) << "100 + 300 seconds beat 200";

    // Rows of sites: the partners are the local nodes. PC2's small records count the 1060
    // bytes of their counters.
    params_.Flags = 0x2 | 0x1;
    s = Built();
    EXPECT_EQ(s.Row(kShop)->main_destination, 1);
    EXPECT_EQ(s.Row(kNews)->main_destination, 1);

    params_.Options &= ~0x80000u;
    s = Built();
    EXPECT_EQ(s.Row(kShop)->main_destination, -1);
}

TEST_F(ReportRunUnitTest, RowsSortByNameOrSortValueAndEqualKeysKeepMapOrder) {
    OpenStats({Record(kSales, kShop, 250, 250, 4, 80, At(0, 800)),
               Record(kPc2, kShop, 250, 250, 4, 25, At(0, 100)),
               Record(kPc2, kShop, 100, 200, 4, 25, At(1, 200)),
               Record(kLab, kShop, 50, 50, 4, 80, At(1, 100)),
               Record(kJohnOnAccounting, kShop, 500, 0, 4, 80, At(2, 100))});
    const std::vector<EndpointID> map_order = {kSales, kPc2, kLab, kJohnOnAccounting};
    EXPECT_EQ(Built().Order(), map_order) << "SortOrder 0 keeps map order";

    params_.SortOrder = 2;
    EXPECT_EQ(Built().Order(), (std::vector<EndpointID>{kJohnOnAccounting, kLab, kPc2, kSales}))
        << "John [Accounting], [Lab], [PC2], [Sales]";

    params_.SortOrder = 3;
    params_.Flags = 0x1;
    Snapshot s = Built();
    EXPECT_EQ(s.Row(kSales)->sort_value, 500u);
    EXPECT_EQ(s.Order(), (std::vector<EndpointID>{kLab, kSales, kJohnOnAccounting, kPc2}))
        << "SALES and John both 500: map order";

    // By time the sort value sums slices like the active time; Reserved picks one series.
    params_.Flags = 0;
    params_.ColorBy = 3;  // traffic types: 1 web (port 80), 2 mail (port 25)
    s = Built();
    EXPECT_EQ(s.Row(kPc2)->sort_value, 300u);
    EXPECT_EQ(s.Order(), (std::vector<EndpointID>{kLab, kJohnOnAccounting, kPc2, kSales}));
    params_.Reserved = static_cast<int32_t>(kTypeWeb);
    s = Built();
    EXPECT_EQ(s.Row(kPc2)->sort_value, 0u);
    EXPECT_EQ(s.Order(), (std::vector<EndpointID>{kPc2, kLab, kJohnOnAccounting, kSales}));

    // Equal names keep map order too.
    engine::DisplayNameSeam().FormatIDName = [](EndpointID id, char* buffer, size_t size) {
        const char* name = (id == kLab || id == kSales) ? "same" : "other";
        std::snprintf(buffer, size, "%s", name);
        return static_cast<int>(std::strlen(name));
    };
    params_.SortOrder = 2;
    EXPECT_EQ(Built().Order(), (std::vector<EndpointID>{kPc2, kJohnOnAccounting, kSales, kLab}));
}

TEST_F(ReportRunUnitTest, TotalsCountEachRecordOnceWhicheverEndHasTheRow) {
    OpenStats({Record(kSales, kShop, 100, 1000, 4, 80, At(0, 100)),
               Record(kPc2, kNews, 100, 2000, 4, 80, At(1, 200)),
               Record(kSales, kPc2, 30, 70, 4, 80, At(2, 300)),
               Record(kLab, kShop, 50, 50, 4, 80, At(3, 400))});
    params_.Flags = 0x1;
    Snapshot s = Built();
    EXPECT_EQ(s.Row(kSales)->volume, 1200u);
    EXPECT_EQ(s.Row(kPc2)->volume, 2200u) << "a record between two report nodes counts in both";
    EXPECT_EQ(s.totals.volume, 1100u + 2100u + 100u + 100u) << "and once in the totals";
    EXPECT_EQ(s.totals.active_time, 100u + 200u + 300u + 400u);

    // Rows of sites: the first end of every record is local, and still the totals are the
    // rows' sums.
    params_.Flags = 0x2 | 0x1;
    params_.Options |= 0x40000;  // local to remote only
    s = Built();
    ASSERT_EQ(s.Order(), (std::vector<EndpointID>{kShop, kNews}));
    EXPECT_EQ(s.totals.volume, s.Row(kShop)->volume + s.Row(kNews)->volume);
    EXPECT_EQ(s.totals.volume, 3300u);
    EXPECT_EQ(s.totals.active_time, s.Row(kShop)->active_time + s.Row(kNews)->active_time);
    EXPECT_EQ(s.totals.active_time, 700u);
}

TEST(ReportBaselineStart, MovesTheLocalTimeByBaseCode) {
    engine_test::ScopedTimeZone zone(engine_test::kBerlin);
    using engine_test::Utc;
    struct Case {
        const char* what;
        DBTime start;
        uint32_t code;
        DBTime date;
        DBTime expected;
    };
    const Case cases[] = {
        {"a day back over the spring change: 23 hours", Utc(2024, 3, 31, 10), 0, 0,
         Utc(2024, 3, 30, 11)},
        {"a day back over the autumn change: 25 hours", Utc(2024, 10, 27, 11), 0, 0,
         Utc(2024, 10, 26, 10)},
        {"a week back", Utc(2024, 4, 3, 10), 1, 0, Utc(2024, 3, 27, 11)},
        {"a month back from March 31 is mktime's February 31", Utc(2023, 3, 31, 10), 2, 0,
         Utc(2023, 3, 3, 11)},
        {"and in a leap year", Utc(2024, 3, 31, 10), 2, 0, Utc(2024, 3, 2, 11)},
        {"the local date of BaseDate with the start's time of day", Utc(2024, 7, 1, 6, 30), 3,
         Utc(2024, 2, 13, 23, 30), Utc(2024, 2, 14, 7, 30)},
    };
    for (const Case& c : cases) {
        DBTime start = 0;
        EXPECT_TRUE(engine::BaselineStart(c.start, c.code, c.date, &start)) << c.what;
        EXPECT_EQ(start, c.expected) << c.what;
    }
    DBTime start = 7;
    EXPECT_FALSE(engine::BaselineStart(Utc(2024, 3, 31, 10), 4, 0, &start));
    EXPECT_EQ(start, 7u);
}

TEST_F(ReportRunUnitTest, TheBaselineComesFromTheShiftedRange) {
    engine_test::ScopedTimeZone zone(engine_test::kBerlin);
    constexpr int kDay = 96;  // slices
    OpenStats({Record(kSales, kShop, 500, 200, 4, 80, At(-kDay - 1, 600)),  // before it
               Record(kSales, kShop, 500, 200, 4, 80, At(-kDay, 100)),
               Record(kSales, kNews, 500, 200, 4, 80, At(-kDay, 50)),
               Record(kSales, kShop, 500, 200, 4, 80, At(-kDay + 1, 200)),
               Record(kLab, kShop, 500, 200, 4, 80, At(-kDay + 1, 300)),  // no row
               Record(kSales, kShop, 500, 200, 4, 80, At(-kDay + 3, 400)),  // after it
               Record(kSales, kShop, 100, 100, 4, 80, At(0, 10)),
               Record(kSales, kShop, 100, 100, 4, 80, At(2, 20))});
    params_.Options |= 0x200000;
    params_.Flags = 0x1;
    const Snapshot s = Built();
    EXPECT_EQ(s.start, At(0, 0));
    EXPECT_EQ(s.end, At(3, 0));
    EXPECT_EQ(s.baseline_shift, 86400u);
    EXPECT_EQ(s.baseline_start, At(-kDay, 0));
    ASSERT_NE(s.Row(kSales), nullptr);
    EXPECT_EQ(s.Row(kSales)->volume, 400u);
    EXPECT_EQ(s.Row(kSales)->baseline_volume, 2100u);
    EXPECT_EQ(s.Row(kSales)->baseline_active_time, 300u);
    EXPECT_EQ(s.baseline_totals.volume, 2100u);
    EXPECT_EQ(s.baseline_totals.active_time, 300u);
    EXPECT_EQ(s.Row(kLab), nullptr);
}

TEST_F(ReportRunUnitTest, ErrorsWithoutAConnectionAreEngineLogLines) {
    OpenStats({Record(kSales, kShop, 100, 100, 4, 80, At(0, 10))});
    params_.Options |= 0x200000;
    params_.BaseCode = 4;
    EXPECT_TRUE(RunWithWriter().empty()) << "nothing is built for an unknown baseline";
    EXPECT_NE(Log().find("Error:1\n"), std::string::npos) << Log();

    params_.Options &= ~0x200000u;
    params_.BreakBy = 14;
    const std::vector<Snapshot> taken = RunWithWriter();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].writer, "WriteTextReport") << "the text report says what it cannot write";
    EXPECT_NE(Log().find("Error:63\n"), std::string::npos) << Log();
}

TEST_F(ReportRunUnitTest, AStatisticsFileThatCannotBeMappedGivesAnEmptyReport) {
    OpenStats({Record(kSales, kShop, 100, 100, 4, 80, At(0, 10)),
               Record(kSales, kNews, 100, 100, 4, 80, At(1, 10))});
    ASSERT_EQ(std::remove(stats_path_.c_str()), 0);  // the open handle keeps the records
    const Snapshot s = Built();
    EXPECT_EQ(s.records, 0u);
    EXPECT_TRUE(s.rows.empty());
    EXPECT_NE(Log().find(" error "), std::string::npos) << "the system error is logged";
}

TEST_F(ReportRunUnitTest, EachKindReachesItsWriter) {
    OpenStats({Record(kSales, kShop, 100, 100, 4, 80, At(0, 10)),
               Record(kPc2, kNews, 100, 100, 4, 80, At(1, 10))});
    struct Case {
        uint32_t break_by;
        uint32_t flags;
        std::vector<std::string> writers;
        uint32_t argument;  // of the first writer
    };
    // Without a reply connection the console's rows are not sent; the text report is written
    // for every kind built from the statistics but the performance report, which writes its own.
    const Case cases[] = {
        {1, 0, {"WriteTextReport"}, 0},
        {3, 0, {"WriteTextReport"}, 0},
        {4, 0, {"WriteTextReport"}, 0},
        {7, 0, {"RunAccessReport"}, 0},
        {8, 0, {"SendEventRows", "WriteTextReport"}, 0},
        {10, 0, {"RunNetworkMapReport"}, 0},
        {11, 0, {"RunMailReport"}, 0},
        {12, 0, {"RunPerformanceReport"}, 0},
        {12, 0x20000000, {"RunPerformanceReport"}, 1},
        {13, 0, {"WriteTextReport"}, 0},
    };
    for (const Case& c : cases) {
        params_.BreakBy = c.break_by;
        params_.Flags = c.flags;
        const std::vector<Snapshot> taken = RunWithWriter();
        std::vector<std::string> writers;
        for (const Snapshot& s : taken) writers.push_back(s.writer);
        EXPECT_EQ(writers, c.writers) << c.break_by;
        if (!taken.empty()) {
            EXPECT_EQ(taken[0].argument, c.argument) << c.break_by;
        }
    }
    // The performance report from the statistics gets rows aggregated and in sort-value order,
    // its own SortOrder left as it was.
    params_.BreakBy = 12;
    params_.Flags = 0x20000000 | 0x1;
    params_.SortOrder = 30;
    const std::vector<Snapshot> taken = RunWithWriter();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].params.SortOrder, 30u);
    EXPECT_EQ(taken[0].Row(kSales)->volume, 200u);
}

TEST_F(ReportRunUnitTest, ANodeTableOfAllListsTheKnownNodesThatPassItsFilter) {
    OpenStats({});
    params_.BreakBy = 3;
    params_.Options = 0x100000;
    Snapshot s = Built();
    EXPECT_EQ(s.report_nodes, (std::vector<EndpointID>{kSales, kAccounting, kPc2, kLab}))
        << "no address: Spare; the node-filter group: Kiosk";

    params_.Flags = 0x2;
    params_.TrafficKind = 4;
    params_.TrafficValue = kShopCategory;
    EXPECT_EQ(Built().other_nodes, (std::vector<EndpointID>{kShop}));
    params_.Flags |= 0x80;
    EXPECT_EQ(Built().other_nodes, (std::vector<EndpointID>{kNews, kBareSite}));
    params_.Flags = 0x2;
    params_.TrafficKind = 5;
    params_.TrafficValue = 2;
    EXPECT_EQ(Built().other_nodes, (std::vector<EndpointID>{kNews}));

    // Without All the nodes are those of the records.
    OpenStats({Record(kPc2, kShop, 100, 100, 4, 80, At(0, 10))});
    params_ = console::ReportParams{};
    params_.BreakBy = 3;
    s = Built();
    EXPECT_EQ(s.report_nodes, (std::vector<EndpointID>{kPc2}));
    EXPECT_EQ(s.other_nodes, (std::vector<EndpointID>{kShop}));
}

TEST_F(ReportRunUnitTest, TheEchoTakesTheRangeFoundAndKeepsTheRequestedOne) {
    OpenStats({Record(kSales, kShop, 100, 100, 4, 80, At(0, 10)),
               Record(kSales, kShop, 100, 100, 4, 80, At(6, 10)),
               Record(kSales, kNews, 100, 100, 4, 80, At(9, 10))});
    struct Echoed {
        bool result = false;
        int32_t since = 0, until = 0, requested_since = 0, requested_until = 0;
    } echoed;
    engine::ReportRowsSeam().WriteTextReport = [&](ReportQueryContext& context) {
        echoed.result = engine::EchoReportParams(context);
        echoed.since = context.params.Since;
        echoed.until = context.params.Until;
        echoed.requested_since = context.requested_since;
        echoed.requested_until = context.requested_until;
        return true;
    };
    params_.Since = -3600;
    params_.Until = 0;

    // Counted back from the newest record (the update's time mark in slice 9): slices 6 to 9.
    engine::Settings().ShowLastData = 1;
    RunWithWriter();
    EXPECT_TRUE(echoed.result);
    EXPECT_EQ(echoed.since, static_cast<int32_t>(At(6, 0)));
    EXPECT_EQ(echoed.until, static_cast<int32_t>(At(10, 0)));
    EXPECT_EQ(echoed.requested_since, -3600);
    EXPECT_EQ(echoed.requested_until, 0);

    // Counted back from now: no records there, the range stays as resolved.
    engine::Settings().ShowLastData = 0;
    SetNow(At(40, 123));
    RunWithWriter();
    EXPECT_EQ(echoed.since, static_cast<int32_t>(At(40, 123) - 3600));
    EXPECT_EQ(echoed.until, static_cast<int32_t>(At(40, 123)));
}

TEST_F(ReportRunUnitTest, ConsecutiveRangesWalkTheRecordsFromTheCursor) {
    std::vector<StatsRecord> records;
    const EndpointID locals[] = {kSales, kPc2, kLab, kJohnOnAccounting};
    for (int i = 0; i < 60; ++i) {
        const EndpointID remote = i % 3 == 0 ? kNews : kShop;
        records.push_back(Counted(locals[i % 4], remote, 10 * i, i,
                                  At(i / 5, 1 + (i * 37) % 800), 0, 0, 0));
        if (i % 7 == 0) records.push_back(Record(kKiosk, kShop, 5, 5, 4, 80, records.back().time));
    }
    OpenStats(records);
    params_.Flags = 0x1;
    using Rows = std::vector<std::pair<uint64_t, uint32_t>>;  // volume, active time per row
    std::vector<Rows> forward, backward, fresh;
    engine::ReportRowsSeam().WriteTextReport = [&](ReportQueryContext& context) {
        const auto rows = [&] {
            Rows r;
            for (const engine::ReportRow& row : context.rows) r.emplace_back(row.volume, row.active_time);
            return r;
        };
        for (int slice = 0; slice < 12; ++slice) {
            engine::AggregateRange(context, At(slice, 0), At(slice + 1, 0));
            forward.push_back(rows());
        }
        for (int slice = 11; slice >= 0; --slice) {
            engine::AggregateRange(context, At(slice, 0), At(slice + 1, 0));
            backward.insert(backward.begin(), rows());
        }
        for (int slice = 0; slice < 12; ++slice) {
            context.main_cursor = slice % 2 == 0 ? 0 : context.main_count;
            engine::AggregateRange(context, At(slice, 0), At(slice + 1, 0));
            fresh.push_back(rows());
        }
        return true;
    };
    RunWithWriter();
    ASSERT_EQ(fresh.size(), 12u);
    EXPECT_EQ(forward, fresh);
    EXPECT_EQ(backward, fresh);
    uint64_t sum = 0;
    for (const Rows& rows : fresh) {
        for (const auto& row : rows) sum += row.first;
    }
    EXPECT_EQ(sum, 60u * 59u / 2u * 11u) << "every record once over the twelve slices";
}

}  // namespace
}  // namespace reports_test
