#include "engine/storage/database_reset.h"

#include <cstdio>
#include <ctime>

#include "platform/profile/profile.h"

namespace engine {
namespace {

constexpr char kDatabaseSection[] = "Database";
constexpr size_t kTimeOfDayChars = 19;

// The weekday bit of the mask for a local weekday (0 = Sunday).
uint32_t WeekdayBit(int weekday) { return weekday == 6 ? 0x10000u : 0x20000u << weekday; }

}  // namespace

DBTime NextResetTime(uint32_t interval, DBTime last_reset, int hour, int minute) {
    if (interval == 0) return kNoReset;
    const std::time_t last = static_cast<std::time_t>(last_reset);
    std::tm local{};
    if (localtime_r(&last, &local) == nullptr) return kNoReset;

    switch (interval) {
        case 1:
            local.tm_mday += 1;
            break;
        case 2:
            local.tm_mday += 7 - local.tm_wday;  // the Sunday after, a week on from a Sunday
            break;
        case 3:
            local.tm_mon += 1;
            local.tm_mday = 1;
            break;
        case 4:
            local.tm_mon += 1 + (local.tm_mon + 1) % 2;  // months counted from January = 0, even
            local.tm_mday = 1;
            break;
        case 5:
            do {
                local.tm_mon += 1;
            } while (local.tm_mon % 3 != 0);
            local.tm_mday = 1;
            break;
        default: {
            int days = 0;
            for (int d = 1; d <= 7 && days == 0; ++d) {
                if (interval & WeekdayBit((local.tm_wday + d) % 7)) days = d;
            }
            if (days == 0) return kNoReset;
            local.tm_mday += days;
            break;
        }
    }
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    const std::time_t next = std::mktime(&local);
    return next == static_cast<std::time_t>(-1) ? kNoReset : static_cast<DBTime>(next);
}

DBTime ResetSchedule::Next() {
    const platform::profile::Profile settings(settings_file_);
    const uint32_t interval =
        static_cast<uint32_t>(settings.GetInt(kDatabaseSection, "ResetInterval", 0));
    const DBTime last_reset =
        static_cast<DBTime>(settings.GetInt(kDatabaseSection, "LastReset", 0));
    DBTime earliest = 0;
    {
        std::lock_guard hold(lock_);
        if (!asked_) {
            asked_ = true;
            first_asked_ = StatsNow();
            delay_minutes_ = settings.GetInt(kDatabaseSection, "ResetDelay", 30);
        }
        earliest = first_asked_ + static_cast<DBTime>(delay_minutes_) * 60;
    }

    std::string time_of_day = settings.GetString(kDatabaseSection, "ResetTimeofDay", "23:59");
    if (time_of_day.size() > kTimeOfDayChars) time_of_day.resize(kTimeOfDayChars);
    int hour = 23;
    int minute = 59;
    std::sscanf(time_of_day.c_str(), "%d:%d", &hour, &minute);

    const DBTime next = NextResetTime(interval, last_reset, hour, minute);
    if (next == kNoReset) return kNoReset;
    return next < earliest ? earliest : next;
}

}  // namespace engine
