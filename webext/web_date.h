#pragma once
// Dates as the report forms send them: "month/day/year hour:minute" in local time.

#include <cstdint>

namespace webext {

// Seconds since 1970 of the local time the text names (daylight saving time decided by the
// system), or 0 when the text lacks one of its five numbers or the time cannot be converted.
// Numbers out of range are pulled in: month to 1..12, day to 1..31, a negative year to 0 and
// 70..199 to 1970..2099, a negative hour or minute to 0, hour modulo 24, minute modulo 60.
std::uint32_t ParseWebDate(const char* text);

}  // namespace webext
