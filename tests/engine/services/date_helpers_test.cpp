// Local day, week and month starts and the date texts, in a zone with daylight-saving time.

#include "engine/services/date_helpers.h"

#include <gtest/gtest.h>

#include "tests/engine/services/time_zone.h"

namespace engine_test {
namespace {

class DateHelpers : public ::testing::Test {
protected:
    ScopedTimeZone zone_{kBerlin};
};

TEST_F(DateHelpers, a_summer_midnight_is_00_00_on_the_local_clock) {
    // 2024-07-17 15:30 CEST: midnight is 00:00 CEST, 22:00 UTC the day before.
    EXPECT_EQ(engine::LocalMidnight(Utc(2024, 7, 17, 13, 30)), Utc(2024, 7, 16, 22));
    // Winter: 2024-01-10 15:30 CET.
    EXPECT_EQ(engine::LocalMidnight(Utc(2024, 1, 10, 14, 30)), Utc(2024, 1, 9, 23));
    // The day of the March change begins before it, in CET.
    EXPECT_EQ(engine::LocalMidnight(Utc(2024, 3, 31, 10)), Utc(2024, 3, 30, 23));
    // Before the first local midnight that a DBTime can hold.
    EXPECT_EQ(engine::LocalMidnight(Utc(1970, 1, 1, 12)), 0u);
}

TEST_F(DateHelpers, a_week_starts_at_its_sundays_local_midnight_across_a_change) {
    // Wednesday 2024-04-03 12:00 CEST; the week began on Sunday 2024-03-31 00:00 CET, before the
    // clocks went forward that morning.
    EXPECT_EQ(engine::LocalWeekStart(Utc(2024, 4, 3, 10)), Utc(2024, 3, 30, 23));
    // Wednesday 2024-10-30 12:00 CET; the week began on Sunday 2024-10-27 00:00 CEST.
    EXPECT_EQ(engine::LocalWeekStart(Utc(2024, 10, 30, 11)), Utc(2024, 10, 26, 22));
    // A Sunday is its own week's start; a Saturday's week began six days before.
    EXPECT_EQ(engine::LocalWeekStart(Utc(2024, 7, 14, 20)), Utc(2024, 7, 13, 22));
    EXPECT_EQ(engine::LocalWeekStart(Utc(2024, 7, 20, 20)), Utc(2024, 7, 13, 22));
}

TEST_F(DateHelpers, a_month_starts_at_its_first_days_local_midnight) {
    EXPECT_EQ(engine::LocalMonthStart(Utc(2024, 7, 17, 13)), Utc(2024, 6, 30, 22));
    EXPECT_EQ(engine::LocalMonthStart(Utc(2024, 4, 10, 13)), Utc(2024, 3, 31, 22));
    EXPECT_EQ(engine::LocalMonthStart(Utc(2024, 3, 31, 20)), Utc(2024, 2, 29, 23));
}

TEST_F(DateHelpers, next_month_normalises_as_mktime_does_and_keeps_the_local_clock) {
    // January 31 at 10:00 CET: "February 31" is March 3, or March 2 in a leap year.
    EXPECT_EQ(engine::NextMonth(Utc(2023, 1, 31, 9)), Utc(2023, 3, 3, 9));
    EXPECT_EQ(engine::NextMonth(Utc(2024, 1, 31, 9)), Utc(2024, 3, 2, 9));
    // March 15 10:00 CET gives April 15 10:00 CEST.
    EXPECT_EQ(engine::NextMonth(Utc(2024, 3, 15, 9)), Utc(2024, 4, 15, 8));
    EXPECT_EQ(engine::NextMonth(Utc(2024, 12, 5, 9)), Utc(2025, 1, 5, 9));
}

TEST_F(DateHelpers, days_in_month_counts_the_calendar_also_in_the_months_of_a_change) {
    struct Case {
        DBTime t;
        int days;
    };
    const Case cases[] = {
        {Utc(2024, 2, 10, 12), 29}, {Utc(2023, 2, 10, 12), 28}, {Utc(2024, 3, 31, 21), 31},
        {Utc(2024, 10, 1, 12), 31}, {Utc(2024, 4, 30, 12), 30}, {Utc(2024, 12, 31, 22), 31},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::DaysInMonth(c.t), c.days) << c.t;
}

TEST_F(DateHelpers, date_texts) {
    EXPECT_EQ(engine::FormatDateTime(0), "");
    EXPECT_EQ(engine::FormatDateTime(-60), "");
    EXPECT_EQ(engine::FormatDateTime(Utc(2024, 7, 4, 7, 5)), "07/04/2024 09:05");
    EXPECT_EQ(engine::FormatDateTime(Utc(2023, 12, 25, 22, 59)), "12/25/2023 23:59");
    EXPECT_EQ(engine::FormatDate(Utc(2024, 7, 4, 7, 5)), "7/4/2024");
    EXPECT_EQ(engine::FormatDate(Utc(2023, 12, 25, 22, 59)), "12/25/2023");
}

}  // namespace
}  // namespace engine_test
