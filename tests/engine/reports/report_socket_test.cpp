// Report runs of console QueryReports over loopback, byte for byte: the request reaches the
// writer of its kind with the context filled, on a statistics file written by the engine's own
// update; the parameter echo with the range the run found and node ids continued over frames;
// the error replies; and the one closing empty frame of a run whose writer did not close it.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/reports/report_reply.h"
#include "engine/services/console_connection.h"
#include "engine/services/console_request_calls.h"
#include "engine/services/console_server.h"
#include "include/password/change_password.h"
#include "tests/engine/reports/refused_allocations.h"
#include "tests/engine/reports/report_run_fixture.h"
#include "tests/engine/reports/report_socket_fixture.h"
#include "tests/engine/reports/updated_stats.h"
#include "tests/engine/services/console_server_fixture.h"

namespace reports_test {
namespace {

using engine::ConsoleConnection;
using engine::ReportQueryContext;
using engine_test::Bytes;
using engine_test::operator+;
using engine_test::Client;
using engine_test::Reply;
using engine_test::Request;
using engine_test::Text;

using ReportSocketTest = ReportSocketFixture;

// The writer of a kind that completes its reply: the echo, one row, the closing empty frame.
void CompleteWithARow(ReportQueryContext& context) {
    if (!engine::EchoReportParams(context)) return;
    if (engine::SendFrame(*context.connection, "row\n", true)) context.completed = true;
}

TEST_F(ReportSocketTest, AQueryReportReachesTheWriterOfItsKindWithTheContextFilled) {
    SetNow(At(0, 30));
    {
        UpdatedStats stats(site_.root().ProgramDir() + "/VTLDBASE.VR");
        // Not SALES: machine 1 stands for the local broadcast, whose activity counts seconds.
        stats.Carry({kLab, kShop, 1000, 20000});
        stats.Carry({kPc2, kNews, 500, 5000, 25, 3});
        SetNow(At(1, 10));
        ASSERT_TRUE(stats.Update(At(0, 0), true));
        stats.Carry({kLab, kNews, 300, 4000, 80, 5});
        SetNow(At(2, 10));
        ASSERT_TRUE(stats.Update(At(1, 0), true));
        SetNow(At(2, 40));
        ASSERT_TRUE(stats.Update(At(2, 0), false));  // the current slice: nothing carried
    }
    ASSERT_TRUE(engine::TheEngineDatabase().IsOpen());
    StartServer();

    struct Case {
        uint32_t break_by;
        uint32_t flags;
        const char* writer;
        uint32_t argument;
    };
    const Case cases[] = {
        {1, 0, "SendTrafficRows", 0},      {2, 0, "SendTrafficRows", 0},
        {3, 0, "SendNodeTable", 0},        {4, 0, "SendIntervalRows", 86400},
        {5, 0, "SendIntervalRows", 3600},  {6, 0, "SendTimeline", 0},
        {7, 0, "RunAccessReport", 0},      {8, 0, "SendEventRows", 0},
        {9, 0, "SendIntervalRows", 0},     {10, 0, "RunNetworkMapReport", 1},
        {11, 0, "RunMailReport", 0},       {12, 0, "RunPerformanceReport", 0},
        {12, 0x20000000, "RunPerformanceReport", 1},
        {13, 0, "SendTimeline", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.break_by);
        params_.BreakBy = c.break_by;
        params_.Flags = c.flags | 0x1;
        const size_t before = recorder_->Taken().size();
        EXPECT_EQ(Query(), Reply(FirstReply(), {})) << "one empty frame closes what no writer did";
        const std::vector<Snapshot> taken = recorder_->Taken();
        ASSERT_EQ(taken.size(), before + 1);
        const Snapshot& s = taken.back();
        EXPECT_EQ(s.writer, c.writer);
        EXPECT_EQ(s.argument, c.argument);
        EXPECT_TRUE(s.connection);
        EXPECT_FALSE(s.text_writer);
        EXPECT_EQ(s.login_group, password::kAdministratorGroup);
        EXPECT_EQ(s.params.CmdID, 7u);
        const uint32_t normalised[] = {s.params.ColorBy, s.params.BaseCode, s.params.BaseCode};
        const uint32_t expected[] = {12, 2, 5};
        if (c.break_by >= 10 && c.break_by <= 12) {
            EXPECT_EQ(normalised[c.break_by - 10], expected[c.break_by - 10]) << "normalised";
        }
        const bool gathered = c.break_by != 7 && c.break_by != 10 && c.break_by != 11 &&
                              !(c.break_by == 12 && c.flags == 0);
        if (!gathered) {
            EXPECT_EQ(s.records, 0u);
            EXPECT_EQ(s.end, At(20, 0) - 1) << "the range is resolved for the writer";
            continue;
        }
        // The three records of the two finished slices (the start mark is an event, left out).
        EXPECT_EQ(s.records, 4u);
        EXPECT_EQ(s.matched, c.break_by == 8 ? 1u : 3u)
            << "events have a filter of their own, which lists the start mark";
        EXPECT_EQ(s.start, At(0, 0));
        EXPECT_EQ(s.end, At(2, 0));
        if (c.break_by == 1 || c.break_by == 2 || c.break_by == 12) {
            ASSERT_EQ(s.Order(), (std::vector<EndpointID>{kPc2, kLab}));
            EXPECT_EQ(s.Row(kLab)->volume, 25300u);
            EXPECT_EQ(s.Row(kLab)->active_time, 60u + 300u);
            EXPECT_EQ(s.Row(kPc2)->volume, 5500u);
            EXPECT_EQ(s.Row(kPc2)->active_time, 180u);
            EXPECT_STREQ(s.Row(kLab)->name.data(), "[Lab]");
        }
    }
}

TEST_F(ReportSocketTest, AWriterThatClosesItsReplyGetsNoSecondEmptyFrame) {
    OpenStats({Record(kSales, kShop, 100, 100, 4, 80, At(0, 10))});
    StartServer();
    const std::string echo = ParamsFieldsText([&] {
        console::ReportParams p = params_;
        p.Since = static_cast<int32_t>(At(0, 0));
        p.Until = static_cast<int32_t>(At(1, 0));
        return p;
    }());
    const std::uint16_t s = FirstReply();

    recorder_->then = CompleteWithARow;
    EXPECT_EQ(Query(), Reply(s, Text(echo)) + Reply(s + 1, Text("row\n", false)) + Reply(s + 2, {}));

    // A writer whose send of a row fails part way leaves its reply open: the run closes it.
    recorder_->then = [](ReportQueryContext& context) {
        if (!engine::EchoReportParams(context)) return;
        engine::SendFrame(*context.connection, "row\n", false);
    };
    EXPECT_EQ(Query(), Reply(s, Text(echo)) + Reply(s + 1, Text("row\n", false)) + Reply(s + 2, {}));
}

TEST_F(ReportSocketTest, TheEchoCarriesTheRangeFoundAndContinuesItsIdsInFrames) {
    OpenStats({Record(kSales, kShop, 100, 100, 4, 80, At(0, 10)),
               Record(kSales, kShop, 100, 100, 4, 80, At(6, 10)),
               Record(kSales, kNews, 100, 100, 4, 80, At(9, 10))});
    recorder_->then = [](ReportQueryContext& context) {
        if (engine::EchoReportParams(context) &&
            engine::SendFrame(*context.connection, std::string_view(), false)) {
            context.completed = true;
        }
    };
    StartServer();
    params_.Since = -3600;
    params_.Until = 0;

    // The last hour before the newest record (the update's time mark in slice 9): slices 6 to 9.
    engine::Settings().ShowLastData = 1;
    console::ReportParams echoed = params_;
    echoed.Since = static_cast<int32_t>(At(6, 0));
    echoed.Until = static_cast<int32_t>(At(10, 0));
    EXPECT_EQ(Query(), Reply(2, Text(ParamsFieldsText(echoed))) + Reply(3, {}));

    // 300 ids of seven digits: the first frame holds the fields and as many ids as fit with its
    // NUL in 2026 bytes, the next frame the rest, each id with its blank, and its NUL.
    for (uint32_t i = 0; i < 300; ++i) params_.NodeIds.push_back(1000000 + i);
    params_.NodeCount = 300;
    echoed.NodeCount = 300;
    std::string first = ParamsFieldsText(echoed);
    std::size_t next = 0;
    while (first.size() + 8 + 1 <= 2026) first += " " + std::to_string(params_.NodeIds[next++]);
    std::string second;
    while (next < 300) second += " " + std::to_string(params_.NodeIds[next++]);
    ASSERT_LT(2026u - (first.size() + 1), 8u) << "the next id would not fit";
    const std::uint16_t s = FirstReply();
    EXPECT_EQ(Query(), Reply(s, Text(first)) + Reply(s + 1, Text(second)) + Reply(s + 2, {}));
}

TEST_F(ReportSocketTest, ErrorRepliesCloseTheReply) {
    std::vector<StatsRecord> records;
    for (uint32_t n = 1; n <= 2000; ++n) {
        records.push_back(Record(kSales, engine::RemoteID(n), 10, 10, 4, 80, At(0, 10 + n % 800)));
    }
    OpenStats(records);
    StartServer();

    params_.BreakBy = 14;
    EXPECT_EQ(Query(), Reply(2, Text("Error:63")) + Reply(3, {}));

    params_.BreakBy = 2;
    params_.Options |= 0x200000;
    params_.BaseCode = 4;
    EXPECT_EQ(Query(), Reply(2, Text("Error:1")) + Reply(3, {}));

    // 2000 site rows need more than a quarter of a megabyte, which the run cannot have.
    params_.Options &= ~0x200000u;
    params_.Flags = 0x2;
    recorder_->then = CompleteWithARow;
    const size_t before = recorder_->Taken().size();
    g_refuse_from = 256 * 1024;
    const Bytes refused = Query();
    g_refuse_from = 0;
    EXPECT_EQ(refused, Reply(2, Text("Error:62")) + Reply(3, {}));
    EXPECT_EQ(recorder_->Taken().size(), before);
    // With the memory there, the same run completes.
    const Bytes reply = Query();
    EXPECT_GT(reply.size(), 3u * 18u);
    ASSERT_EQ(recorder_->Taken().size(), before + 1);
    EXPECT_EQ(recorder_->Taken().back().rows.size(), 2000u);
    EXPECT_GE(recorder_->Taken().back().rows.size() * sizeof(engine::ReportRow), 256u * 1024u);
}

}  // namespace
}  // namespace reports_test
