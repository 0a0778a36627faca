// When alerts and scheduled reports run next, in a zone with daylight-saving time: a table of
// entries, the time they are computed at and the run that follows.

#include "engine/services/due_times.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "tests/engine/services/time_zone.h"

namespace engine_test {
namespace {

using console::AlertEntry;
using console::ScheduleEntry;

// A local date and time of the test's zone (never one a clock change skips or repeats).
DBTime Local(int year, int month, int day, int hour, int minute = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    return static_cast<DBTime>(std::mktime(&tm));
}

std::string Text(DBTime t) {
    if (t == 0) return "none";
    const std::time_t seconds = t;
    std::tm tm{};
    localtime_r(&seconds, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%a %Y-%m-%d %H:%M %Z", &tm);
    return text;
}

AlertEntry Daily(std::uint32_t when) {
    AlertEntry a;
    a.Id = 3;
    a.Type = 1;
    a.Enable = 1;
    a.When = when;
    return a;
}

AlertEntry Periodic(std::uint32_t from, std::uint32_t to, std::uint32_t freq) {
    AlertEntry a;
    a.Id = 1;
    a.Type = 0;
    a.Enable = 1;
    a.From = from;
    a.To = to;
    a.Freq = freq;
    return a;
}

ScheduleEntry Schedule(std::uint32_t freq, std::int32_t date, std::uint32_t when) {
    ScheduleEntry s;
    s.Id = 1;
    s.Enable = 1;
    s.Freq = freq;
    s.Date = date;
    s.When = when;
    return s;
}

class DueTimes : public ::testing::Test {
protected:
    ScopedTimeZone zone_{kBerlin};
};

TEST_F(DueTimes, alerts_run_at_their_daily_time_or_in_steps_through_their_window) {
    AlertEntry disabled = Daily(480);
    disabled.Enable = 0;
    AlertEntry other_type = Daily(480);
    other_type.Type = 2;
    struct Case {
        const char* what;
        AlertEntry alert;
        DBTime now;
        DBTime next;
    };
    const Case cases[] = {
        {"daily 08:00 at 07:59", Daily(480), Local(2024, 7, 17, 7, 59), Local(2024, 7, 17, 8)},
        {"daily 08:00 at 08:00", Daily(480), Local(2024, 7, 17, 8), Local(2024, 7, 18, 8)},
        {"daily 08:00 on the day of the spring change", Daily(480), Local(2024, 3, 30, 9),
         Utc(2024, 3, 31, 6)},
        {"daily 08:00 on the day of the autumn change", Daily(480), Local(2024, 10, 26, 9),
         Utc(2024, 10, 27, 7)},
        {"08-18 hourly at 07:00: the first step after the start", Periodic(480, 1080, 1),
         Local(2024, 7, 17, 7), Local(2024, 7, 17, 9)},
        {"08-18 hourly at 09:00", Periodic(480, 1080, 1), Local(2024, 7, 17, 9), Local(2024, 7, 17, 10)},
        {"08-18 hourly at 17:30: the window's end", Periodic(480, 1080, 1), Local(2024, 7, 17, 17, 30),
         Local(2024, 7, 17, 18)},
        {"08-18 hourly at 18:30: tomorrow's start", Periodic(480, 1080, 1), Local(2024, 7, 17, 18, 30),
         Local(2024, 7, 18, 8)},
        {"08-18 hourly at 18:30 before the spring change", Periodic(480, 1080, 1),
         Local(2024, 3, 30, 18, 30), Utc(2024, 3, 31, 6)},
        {"08-09 every 3 hours at 07:00: the first step is not held to the end", Periodic(480, 540, 3),
         Local(2024, 7, 17, 7), Local(2024, 7, 17, 11)},
        {"22-06 every 2 hours at 01:00", Periodic(1320, 360, 2), Local(2024, 7, 17, 1), Local(2024, 7, 17, 2)},
        {"22-06 every 2 hours at 05:30: the window's end", Periodic(1320, 360, 2), Local(2024, 7, 17, 5, 30),
         Local(2024, 7, 17, 6)},
        {"22-06 every 2 hours at 06:30: tonight's first step", Periodic(1320, 360, 2),
         Local(2024, 7, 17, 6, 30), Local(2024, 7, 18, 0)},
        {"22-06 every 2 hours at 23:30", Periodic(1320, 360, 2), Local(2024, 7, 17, 23, 30),
         Local(2024, 7, 18, 0)},
        {"22-02 every 3 hours at 01:30: past the end, tonight's start", Periodic(1320, 120, 3),
         Local(2024, 7, 17, 1, 30), Local(2024, 7, 17, 22)},
        {"periodic with Freq 0", Periodic(480, 1080, 0), Local(2024, 7, 17, 7), 0},
        {"disabled", disabled, Local(2024, 7, 17, 7), 0},
        {"unknown type", other_type, Local(2024, 7, 17, 7), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(engine::NextAlertDue(c.alert, c.now)), Text(c.next)) << c.what;
    }
}

TEST_F(DueTimes, reports_run_daily_weekly_or_monthly_at_their_local_time) {
    ScheduleEntry disabled = Schedule(1, 0, 1020);
    disabled.Enable = 0;
    struct Case {
        const char* what;
        ScheduleEntry schedule;
        DBTime now;
        DBTime next;
    };
    const Case cases[] = {
        {"daily 17:00 in July", Schedule(1, 0, 1020), Local(2024, 7, 17, 16, 59), Utc(2024, 7, 17, 15)},
        {"daily 17:00 after it in July", Schedule(1, 0, 1020), Local(2024, 7, 17, 17), Utc(2024, 7, 18, 15)},
        {"daily 17:00 the day after the spring change", Schedule(1, 0, 1020), Local(2024, 3, 31, 18),
         Utc(2024, 4, 1, 15)},
        {"daily 17:00 on the day of the autumn change", Schedule(1, 0, 1020), Local(2024, 10, 27, 9),
         Utc(2024, 10, 27, 16)},
        {"daily 17:00 the day after the autumn change", Schedule(1, 0, 1020), Local(2024, 10, 27, 18),
         Utc(2024, 10, 28, 16)},
        {"weekly Date 9 is Saturday", Schedule(2, 9, 480), Local(2024, 7, 17, 12), Local(2024, 7, 20, 8)},
        {"weekly Date -1 is Sunday, next week's", Schedule(2, -1, 480), Local(2024, 7, 17, 12),
         Local(2024, 7, 21, 8)},
        {"weekly Wednesday later today", Schedule(2, 3, 1020), Local(2024, 7, 17, 12), Local(2024, 7, 17, 17)},
        {"weekly Monday into the week after the spring change", Schedule(2, 1, 480), Local(2024, 3, 27, 12),
         Utc(2024, 4, 1, 6)},
        {"weekly Thursday in the week of the spring change", Schedule(2, 4, 480), Local(2024, 3, 30, 12),
         Utc(2024, 4, 4, 6)},
        {"monthly Date 31 in April", Schedule(3, 31, 480), Local(2024, 4, 10, 12), Local(2024, 4, 30, 8)},
        {"monthly Date 31 in a leap February", Schedule(3, 31, 480), Local(2024, 2, 10, 12),
         Local(2024, 2, 29, 8)},
        {"monthly Date 31 in February", Schedule(3, 31, 480), Local(2023, 2, 10, 12), Local(2023, 2, 28, 8)},
        {"monthly Date 31 after April's last day", Schedule(3, 31, 480), Local(2024, 4, 30, 9),
         Local(2024, 5, 31, 8)},
        {"monthly Date 0 is the 1st", Schedule(3, 0, 480), Local(2024, 4, 10, 12), Local(2024, 5, 1, 8)},
        {"monthly Date -5 is the 1st", Schedule(3, -5, 480), Local(2024, 4, 1, 7), Local(2024, 4, 1, 8)},
        {"monthly Date 15 across the spring change", Schedule(3, 15, 480), Local(2024, 3, 20, 12),
         Utc(2024, 4, 15, 6)},
        {"monthly Date 30 into February", Schedule(3, 30, 480), Local(2024, 1, 31, 12), Local(2024, 2, 29, 8)},
        {"monthly Date 31 from December", Schedule(3, 31, 480), Local(2024, 12, 31, 9), Local(2025, 1, 31, 8)},
        {"disabled", disabled, Local(2024, 7, 17, 12), 0},
        {"unknown Freq", Schedule(4, 0, 480), Local(2024, 7, 17, 12), 0},
        {"Freq 0", Schedule(0, 0, 480), Local(2024, 7, 17, 12), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(engine::NextReportDue(c.schedule, c.now)), Text(c.next)) << c.what;
    }
}

}  // namespace
}  // namespace engine_test
