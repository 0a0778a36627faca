#pragma once
// Local dates of the engine's services: the starts of days, weeks and months that alerts and
// scheduled reports run from, and the date texts of reports and logs. "Local" is the local time
// of the engine's machine as localtime and mktime compute it. Every start is a local midnight
// that mktime finds with its daylight-saving flag left to the C library, so it is 00:00 on the
// local clock in summer as in winter; a week's or a month's start is its local date normalised by
// mktime, never a midnight moved by multiples of 86400 seconds, which would miss the local clock
// by an hour across a daylight-saving change.

#include <cstdint>
#include <string>

#include "include/vtldata/vtldata.h"

namespace engine {

// t's local date at 00:00:00; 0 when t cannot be converted.
DBTime LocalMidnight(DBTime t);

// 00:00:00 of the Sunday that starts t's week (t's own date when it is a Sunday); 0 when t cannot
// be converted.
DBTime LocalWeekStart(DBTime t);

// 00:00:00 of day 1 of t's local month; 0 when t cannot be converted.
DBTime LocalMonthStart(DBTime t);

// t's local date and time with the month plus one, as mktime normalises it (January 31 gives
// March 3, or March 2 in a leap year); 0 when t cannot be converted.
DBTime NextMonth(DBTime t);

// The number of days of t's local month; 0 when t cannot be converted.
int DaysInMonth(DBTime t);

// "%02d/%02d/%04d %02d:%02d" (month, day, year, hour, minute) of t's local time; empty for
// t <= 0. Each call returns its own text, so report runs on several threads never share one.
std::string FormatDateTime(std::int64_t t);

// "%d/%d/%d" (month, day, year) of t's local time; empty when t cannot be converted.
std::string FormatDate(std::int64_t t);

}  // namespace engine
