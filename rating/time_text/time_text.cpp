#include "rating/time_text/time_text.h"

#include <cstdio>
#include <ctime>

namespace rating {

std::string TimeToText(std::int64_t seconds_since_1970) {
    const std::time_t moment = static_cast<std::time_t>(seconds_since_1970);
    std::tm local{};
    // localtime_r need not read TZ again; the zone may have changed since the last call.
    ::tzset();
    if (::localtime_r(&moment, &local) == nullptr) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

}  // namespace rating
