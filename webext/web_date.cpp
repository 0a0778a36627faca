#include "webext/web_date.h"

#include <cstdio>
#include <ctime>
#include <limits>

namespace webext {

std::uint32_t ParseWebDate(const char* text) {
    if (text == nullptr) return 0;
    int month = 0, day = 0, year = 0, hour = 0, minute = 0;
    // %d reads the same in every locale: digits and a sign only.
    if (std::sscanf(text, "%d/%d/%d %d:%d", &month, &day, &year, &hour, &minute) != 5) return 0;
    if (month <= 0) month = 1;
    if (month > 12) month = 12;
    if (day <= 0) day = 1;
    if (day >= 32) day = 31;
    if (year < 0) year = 0;
    if (year >= 70 && year <= 199) year += 1900;
    if (hour < 0) hour = 0;
    if (minute < 0) minute = 0;
    hour %= 24;
    minute %= 60;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    // A time before 1970 or past the last DBTime cannot be a DBTime.
    if (seconds <= 0 || seconds > std::numeric_limits<std::uint32_t>::max()) return 0;
    return static_cast<std::uint32_t>(seconds);
}

}  // namespace webext
