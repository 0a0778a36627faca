#pragma once
// The local time of a moment as "MM/DD/YYYY hh:mm:ss" (month, day, four-digit year, hour, minute,
// second): the stamp of the rating engine's log lines and the report writer's time text.

#include <cstdint>
#include <string>

namespace rating {

// Empty when the time cannot be converted to a local time.
std::string TimeToText(std::int64_t seconds_since_1970);

}  // namespace rating
