#include "engine/services/due_times.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <limits>

#include "engine/core/time_now.h"
#include "engine/services/date_helpers.h"

namespace engine {
namespace {

constexpr std::int64_t kHour = 3600;

constexpr std::int32_t kPeriodic = 0;
constexpr std::int32_t kDaily = 1;

constexpr std::uint32_t kEveryDay = 1;
constexpr std::uint32_t kEveryWeek = 2;
constexpr std::uint32_t kEveryMonth = 3;

// A computed time as a DBTime; 0 when it lies outside.
DBTime Clamp(std::int64_t t) {
    if (t <= 0 || t > std::numeric_limits<DBTime>::max()) return 0;
    return static_cast<DBTime>(t);
}

// The local clock time `minutes` after 00:00 on the local date `days` dates after the date of
// `midnight` (before, for a negative count); 0 when it cannot be converted. On the day of a clock
// change 08:00 is still 08:00 on the clock, though that day has 23 or 25 hours.
std::int64_t LocalAt(std::int64_t midnight, int days, std::int64_t minutes) {
    const auto seconds = static_cast<std::time_t>(midnight);
    std::tm parts{};
    if (midnight <= 0 || localtime_r(&seconds, &parts) == nullptr) return 0;
    if (minutes > std::numeric_limits<int>::max()) return 0;
    parts.tm_mday += days;
    parts.tm_hour = 0;
    parts.tm_min = static_cast<int>(minutes);
    parts.tm_sec = 0;
    parts.tm_isdst = -1;
    const std::time_t t = std::mktime(&parts);
    return t == static_cast<std::time_t>(-1) ? 0 : static_cast<std::int64_t>(t);
}

// The local date's midnight `days` dates later.
std::int64_t DaysLater(std::int64_t midnight, int days) { return LocalAt(midnight, days, 0); }

// `minutes` after 00:00 on the local clock of the midnight's date.
std::int64_t At(std::int64_t midnight, std::int64_t minutes) { return LocalAt(midnight, 0, minutes); }

DBTime NextDaily(std::int64_t now, std::int64_t midnight, std::uint32_t when) {
    if (midnight == 0) return 0;
    const std::int64_t today = At(midnight, when);
    if (now < today) return Clamp(today);
    return Clamp(At(DaysLater(midnight, 1), when));
}

// Steps of `step` seconds from `start` until the first after now; past `limit` the window of the
// next day, which starts at `next_start`.
DBTime NextInWindow(std::int64_t now, std::int64_t start, std::int64_t limit, std::int64_t step,
                    std::int64_t next_start) {
    std::int64_t r = start + step;
    if (r <= now) {
        // Jump to the first step after now rather than walking there: the same step, found at
        // once however long the engine was down.
        r += ((now - r) / step + 1) * step;
        if (r > limit) return Clamp(next_start);
    }
    return Clamp(r);
}

DBTime NextPeriodic(const console::AlertEntry& entry, std::int64_t now, std::int64_t midnight) {
    if (midnight == 0 || entry.Freq == 0) return 0;
    const std::int64_t step = static_cast<std::int64_t>(entry.Freq) * kHour;
    const std::int64_t start = At(midnight, entry.From);
    const std::int64_t end = At(midnight, entry.To);
    if (start < end) {
        return NextInWindow(now, start, end, step, At(DaysLater(midnight, 1), entry.From));
    }
    // Across midnight: before today's end the window opened yesterday.
    if (now < end) {
        const std::int64_t yesterday = DaysLater(midnight, -1);
        if (yesterday == 0) return 0;
        return NextInWindow(now, At(yesterday, entry.From), end, step, start);
    }
    const std::int64_t tomorrow = DaysLater(midnight, 1);
    if (tomorrow == 0) return 0;
    return NextInWindow(now, start, At(tomorrow, entry.To), step, At(tomorrow, entry.From));
}

// Day `day` (1-based, cut to the month's last day) of the month that starts at `month_start`, at
// `when` minutes.
std::int64_t DayOfMonth(std::int64_t month_start, int day, std::uint32_t when) {
    if (month_start == 0) return 0;
    const int days = DaysInMonth(static_cast<DBTime>(month_start));
    if (days == 0) return 0;
    return At(DaysLater(month_start, std::min(days, day) - 1), when);
}

}  // namespace

DBTime NextAlertDue(const console::AlertEntry& entry) { return NextAlertDue(entry, GetTimeNow()); }

DBTime NextAlertDue(const console::AlertEntry& entry, DBTime now) {
    if (entry.Enable == 0) return 0;
    const std::int64_t midnight = LocalMidnight(now);
    switch (entry.Type) {
        case kDaily:
            return NextDaily(now, midnight, entry.When);
        case kPeriodic:
            return NextPeriodic(entry, now, midnight);
        default:
            return 0;
    }
}

DBTime NextReportDue(const console::ScheduleEntry& entry) {
    return NextReportDue(entry, GetTimeNow());
}

DBTime NextReportDue(const console::ScheduleEntry& entry, DBTime now) {
    if (entry.Enable == 0) return 0;
    switch (entry.Freq) {
        case kEveryDay:
            return NextDaily(now, LocalMidnight(now), entry.When);
        case kEveryWeek: {
            const int weekday = std::clamp(entry.Date, 0, 6);
            const std::int64_t week = LocalWeekStart(now);
            if (week == 0) return 0;
            const std::int64_t t = At(DaysLater(week, weekday), entry.When);
            if (now < t) return Clamp(t);
            return Clamp(At(DaysLater(week, 7 + weekday), entry.When));
        }
        case kEveryMonth: {
            const int day = entry.Date <= 0 ? 1 : entry.Date;
            const std::int64_t month = LocalMonthStart(now);
            if (month == 0) return 0;
            const std::int64_t t = DayOfMonth(month, day, entry.When);
            if (t != 0 && now < t) return Clamp(t);
            return Clamp(DayOfMonth(NextMonth(static_cast<DBTime>(month)), day, entry.When));
        }
        default:
            return 0;
    }
}

}  // namespace engine
