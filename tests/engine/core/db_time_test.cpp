#include "engine/core/db_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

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

}  // namespace
