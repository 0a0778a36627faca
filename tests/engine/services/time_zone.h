#pragma once
// The local time zone of a test.

#include <time.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "include/vtldata/vtldata.h"
#include "tests/support/time_zone.h"

namespace engine_test {

inline constexpr const char* kBerlin = test_support::kCentralEuropeanTime;
using test_support::ScopedTimeZone;

// A UTC date and time as a DBTime.
inline DBTime Utc(int year, int month, int day, int hour = 0, int minute = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return static_cast<DBTime>(timegm(&tm));
}

}  // namespace engine_test
