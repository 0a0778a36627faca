// The start of a run: its tick (never 0), its serial number, and the main query over the params.

#include "engine/reports/report_query_context.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime/fake_clock.h"

namespace {

namespace rt = platform::runtime;
using engine::ReportQueryContext;

TEST(ReportQueryContext, AStartHasATickThatIsNeverZeroAndTheNextSerial) {
    auto clock = std::make_shared<rt::FakeClock>(rt::FakeClock::kDefaultSystemTime, 0);
    rt::ScopedClock scoped(clock);
    console::ReportParams params;
    params.Since = -3600;
    params.Until = 0;

    ReportQueryContext first(params);
    engine::StartReportRun(first);
    EXPECT_EQ(first.start_tick, 0xFFFFFFFFu) << "a tick count of 0 is moved";
    EXPECT_NE(first.serial, 0u);
    EXPECT_EQ(first.main_query.serial, first.serial);
    EXPECT_EQ(first.main_query.context, &first);
    EXPECT_EQ(first.main_query.start, 0xFFFFF1F0u) << "relative times go to GatherStats as given";
    EXPECT_EQ(first.main_query.end, 0u);
    EXPECT_EQ(first.main_query.flags, engine::kStatsQueryDeliverRecords);

    clock->AdvanceMilliseconds(25);
    ReportQueryContext second(params);
    engine::StartReportRun(second);
    EXPECT_EQ(second.start_tick, 25u);
    EXPECT_EQ(second.serial, first.serial + 1);
}

}  // namespace
