// ParseWebDate: the five numbers, their clamps and the local time of a fixed time zone.

#include "webext/web_date.h"

#include <gtest/gtest.h>

#include "tests/support/time_zone.h"

namespace webext_test {
namespace {

TEST(ParseWebDate, reads_local_time_and_pulls_numbers_into_range) {
    test_support::ScopedTimeZone zone(test_support::kCentralEuropeanTime);
    struct Case {
        const char* text;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"1/15/2001 10:30", 979551000},    // 2001-01-15 09:30 UTC (winter, UTC+1)
        {"7/15/2001 10:30", 995185800},    // 2001-07-15 08:30 UTC (summer, UTC+2)
        {"0/15/2001 10:30", 979551000},    // month 0 -> 1
        {"13/15/2001 10:30", 1008408600},  // month 13 -> 12: 2001-12-15 09:30 UTC
        {"1/0/2001 0:0", 978303600},       // day 0 -> 1: 2001-01-01 00:00 local
        {"1/40/2001 0:0", 980895600},      // day 40 -> 31
        {"1/15/101 10:30", 979551000},     // 101 -> 2001
        {"1/15/99 10:30", 916392600},      // 99 -> 1999
        {"1/15/2001 34:70", 979549800},    // 10 o'clock and 10 minutes, modulo 24 and 60
        {"1/15/2001 -3:-5", 979513200},    // negative hour and minute -> 0
        {"1/15/-5 10:30", 0},              // year 0 lies before 1970
        {"1/15/2001", 0},
        {"1/15/2001 10", 0},
        {"", 0},
        {"x/1/2001 1:1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(webext::ParseWebDate(c.text), c.expected);
    }
    EXPECT_EQ(webext::ParseWebDate(nullptr), 0u);
}

}  // namespace
}  // namespace webext_test
