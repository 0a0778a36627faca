#include "admin/date_fields.h"

#include "platform/runtime/clock.h"

namespace admin {

std::tm DateEditLoadTime(int64_t value) {
    if (value <= 0) value += platform::runtime::SystemTimeAsUnixSeconds();
    const std::time_t seconds = static_cast<std::time_t>(value);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

int64_t DateEditSavedTime(const int fields[7]) {
    std::tm local{};
    local.tm_sec = fields[0];
    local.tm_min = fields[1];
    local.tm_hour = fields[2];
    local.tm_mday = fields[3];
    local.tm_mon = fields[4];
    local.tm_year = fields[5] - 1900;
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

}  // namespace admin
