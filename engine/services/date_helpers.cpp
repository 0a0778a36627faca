#include "engine/services/date_helpers.h"

#include <cstdio>
#include <ctime>
#include <limits>

namespace engine {
namespace {

bool LocalParts(std::int64_t t, std::tm* parts) {
    const auto seconds = static_cast<std::time_t>(t);
    return localtime_r(&seconds, parts) != nullptr;
}

// The local date and time back to a DBTime; the daylight-saving flag is mktime's to find.
DBTime FromLocal(std::tm parts) {
    parts.tm_isdst = -1;
    const std::time_t t = std::mktime(&parts);
    if (t < 0 || t > std::numeric_limits<DBTime>::max()) return 0;
    return static_cast<DBTime>(t);
}

// 00:00:00 of the day of t's local month that day_of gives (normalised by mktime, so day 0 or a
// negative day lies in the month before); 0 when t cannot be converted.
DBTime LocalDayStart(DBTime t, int (*day_of)(const std::tm&)) {
    std::tm parts{};
    if (!LocalParts(t, &parts)) return 0;
    parts.tm_mday = day_of(parts);
    parts.tm_hour = 0;
    parts.tm_min = 0;
    parts.tm_sec = 0;
    return FromLocal(parts);
}

}  // namespace

DBTime LocalMidnight(DBTime t) {
    return LocalDayStart(t, [](const std::tm& p) { return p.tm_mday; });
}

DBTime LocalWeekStart(DBTime t) {
    return LocalDayStart(t, [](const std::tm& p) { return p.tm_mday - p.tm_wday; });
}

DBTime LocalMonthStart(DBTime t) {
    return LocalDayStart(t, [](const std::tm&) { return 1; });
}

DBTime NextMonth(DBTime t) {
    std::tm parts{};
    if (!LocalParts(t, &parts)) return 0;
    parts.tm_mon += 1;
    return FromLocal(parts);
}

int DaysInMonth(DBTime t) {
    // Counted on the calendar: the month's two midnights lie an hour more or less than a whole
    // number of days apart when the month holds a daylight-saving change. Day 0 of the next month
    // is the last day of this one; noon keeps mktime clear of any change.
    std::tm parts{};
    if (!LocalParts(t, &parts)) return 0;
    parts.tm_mon += 1;
    parts.tm_mday = 0;
    parts.tm_hour = 12;
    parts.tm_min = 0;
    parts.tm_sec = 0;
    parts.tm_isdst = -1;
    if (std::mktime(&parts) == static_cast<std::time_t>(-1)) return 0;
    return parts.tm_mday;
}

std::string FormatDateTime(std::int64_t t) {
    std::tm parts{};
    if (t <= 0 || !LocalParts(t, &parts)) return {};
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", parts.tm_mon + 1, parts.tm_mday,
                  parts.tm_year + 1900, parts.tm_hour, parts.tm_min);
    return text;
}

std::string FormatDate(std::int64_t t) {
    std::tm parts{};
    if (!LocalParts(t, &parts)) return {};
    char text[40];
    std::snprintf(text, sizeof text, "%d/%d/%d", parts.tm_mon + 1, parts.tm_mday,
                  parts.tm_year + 1900);
    return text;
}

}  // namespace engine
