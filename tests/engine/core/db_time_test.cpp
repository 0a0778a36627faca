#include "engine/core/db_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "engine/core/time_now.h"
#include "engine/storage/database_reset.h"
#include "platform/log/log_line.h"
#include "platform/runtime/fake_clock.h"
#include "tests/support/time_zone.h"

namespace {

using FixedZone = test_support::ScopedTimeZone;

TEST(DbTime, SliceStartAndDuration) {
    struct Case {
        DBTime t;
        uint32_t interval;
        DBTime start;
        DBTime duration;
    };
    const Case cases[] = {
        {1800, 900, 1800, 900},  // an exact boundary is a whole slice, not 0
        {1801, 900, 1800, 1},
        {2699, 900, 1800, 899},
        {0, 900, 0, 900},
        {125, 60, 120, 5},
        {4294967295u, 900, 4294966500u, 795},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::SliceStart(c.t, c.interval), c.start) << c.t;
        EXPECT_EQ(engine::SliceDuration(c.t, c.interval), c.duration) << c.t;
    }
}

const char* const kBerlin = test_support::kCentralEuropeanTime;

// Berlin changed to summer time on 2021-03-28 (02:00 -> 03:00) and back on 2021-10-31.
TEST(DbTime, DaysStepOverDaylightChanges) {
    FixedZone zone(kBerlin);
    struct Case {
        DBTime from;
        DBTime next;
        DBTime prev;
    };
    const Case cases[] = {
        // 2021-03-28 12:00 CEST: next midnight 2021-03-29 00:00 CEST, previous 2021-03-27 00:00 CET
        {1616925600, 1616968800, 1616799600},
        // 2021-03-27 23:30 CET: the day ahead is 23 hours long
        {1616884200, 1616886000, 1616713200},
        // 2021-10-31 12:00 CET: next 2021-11-01 00:00 CET, previous 2021-10-30 00:00 CEST
        {1635678000, 1635721200, 1635544800},
        // exactly at midnight 2021-10-31 00:00 CEST: the previous day's midnight, not itself
        {1635631200, 1635721200, 1635544800},
    };
    for (const Case& c : cases) {
        engine::TimeValue next(c.from);
        next.NextDay();
        EXPECT_EQ(next.value(), c.next) << c.from;
        engine::TimeValue prev(c.from);
        prev.PrevDay();
        EXPECT_EQ(prev.value(), c.prev) << c.from;
    }
}

TEST(DbTime, GetLocalGivesTheBrokenDownLocalTime) {
    FixedZone zone(kBerlin);
    std::tm out{};
    const std::tm got = engine::TimeValue(1616925600).GetLocal(&out);
    EXPECT_EQ(got.tm_year, 121);
    EXPECT_EQ(got.tm_mon, 2);
    EXPECT_EQ(got.tm_mday, 28);
    EXPECT_EQ(got.tm_hour, 12);
    EXPECT_EQ(got.tm_isdst, 1);
    EXPECT_EQ(got.tm_wday, 0);
    EXPECT_EQ(out.tm_hour, 12);
}

// DBTime is unsigned: 2038-01-19 03:14:08 UTC (2^31) is a time like any other. Each helper on
// either side of it, in UTC.
TEST(DbTime, HelpersHoldEitherSideOf2038) {
    FixedZone zone("UTC0");
    struct Case {
        DBTime t;
        const char* text;   // "%c" in the C locale
        DBTime slice_start;  // of a 900-second slice
        DBTime next_day;     // next local midnight
        DBTime prev_day;     // midnight of the day before
        DBTime daily_reset;  // the daily reset at 23:59 after a reset at t
    };
    const Case cases[] = {
        {2147483646u, "Tue Jan 19 03:14:06 2038", 2147482800u, 2147558400u, 2147385600u, 2147644746u},
        {2147483647u, "Tue Jan 19 03:14:07 2038", 2147482800u, 2147558400u, 2147385600u, 2147644747u},
        {2147483648u, "Tue Jan 19 03:14:08 2038", 2147482800u, 2147558400u, 2147385600u, 2147644748u},
        {2147483649u, "Tue Jan 19 03:14:09 2038", 2147482800u, 2147558400u, 2147385600u, 2147644749u},
        {2147558400u, "Wed Jan 20 00:00:00 2038", 2147558400u, 2147644800u, 2147472000u, 2147731140u},
    };
    auto clock = std::make_shared<platform::runtime::FakeClock>();
    platform::runtime::ScopedClock in_force(clock);
    for (const Case& c : cases) {
        clock->SetSystemTime(platform::runtime::UnixSecondsToFileTime(c.t));
        engine::ForgetTimeNow();
        EXPECT_EQ(engine::GetTimeNow(), c.t);
        EXPECT_EQ(platform::log::LocalTimeText(c.t), c.text);
        EXPECT_EQ(engine::SliceStart(c.t, 900), c.slice_start) << c.t;
        const std::tm local = engine::TimeValue(c.t).GetLocal();
        EXPECT_EQ(local.tm_year, 138) << c.t;
        EXPECT_EQ(local.tm_mon, 0) << c.t;
        engine::TimeValue next(c.t);
        next.NextDay();
        EXPECT_EQ(next.value(), c.next_day) << c.t;
        engine::TimeValue prev(c.t);
        prev.PrevDay();
        EXPECT_EQ(prev.value(), c.prev_day) << c.t;
        const DBTime reset = engine::NextResetTime(1, c.t, 23, 59);
        EXPECT_EQ(reset, c.daily_reset) << c.t;
        EXPECT_NE(reset, engine::kNoReset) << c.t;
    }
    engine::ForgetTimeNow();
}

}  // namespace
