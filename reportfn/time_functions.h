#pragma once
// The three formula functions on the monitor's time numbers (seconds since 1970 times 100), and
// the reading of a date text.

#include <cstdint>

#include "reportfn/user_functions.h"

namespace reportfn {

inline constexpr int kTimeStringSize = 25;
inline constexpr int kDurationStringSize = 10;
inline constexpr std::size_t kMaxTimeText = 63;

enum UserError : std::uint16_t { kZeroNumber = 0, kEmptyOrLong = 1, kInvalidString = 2 };

// "month/day/year hour:minute:second" in local time; at least the three date numbers. A year
// above 1900 is the year itself, one of 1900 or less counts years since 1900 ("99" is 1999).
// Seconds since 1970; 0 for a text with fewer than three numbers; -1 for a time before 1970 or one
// the system cannot convert.
std::int64_t TextToTime(const char* text);

int TimeString(UFParameterBlock* block);
int TimeNumber(UFParameterBlock* block);
int DurationString(UFParameterBlock* block);
int DurationStringReturnSize(UFParameterBlock* block);

}  // namespace reportfn
