#pragma once
// The alert and schedule due tables over a settings file of the test's own, under a fake clock in
// a zone with daylight-saving time; the tables are freed when the test ends.

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/time_now.h"
#include "engine/services/due_tables.h"
#include "engine/services/schedule_table_seam.h"
#include "include/console/schedule_entry.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/services/time_zone.h"

namespace engine_test {

namespace rt = platform::runtime;

// A local date and time of the test's zone.
inline DBTime Local(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return static_cast<DBTime>(std::mktime(&tm));
}

// The clock of the engine set to `t`; the engine's cached reading forgotten.
class SchedulerClock {
public:
    explicit SchedulerClock(DBTime t)
        : clock_(std::make_shared<rt::FakeClock>(rt::UnixSecondsToFileTime(t))), scoped_(clock_) {
        engine::ForgetTimeNow();
    }
    ~SchedulerClock() { engine::ForgetTimeNow(); }
    void Set(DBTime t) {
        clock_->SetSystemTime(rt::UnixSecondsToFileTime(t));
        engine::ForgetTimeNow();
    }
    DBTime Now() const {
        return static_cast<DBTime>((clock_->SystemTime() - rt::kFileTimeOf1970) / rt::kTicksPerSecond);
    }

private:
    std::shared_ptr<rt::FakeClock> clock_;
    rt::ScopedClock scoped_;
};

// A daily schedule that runs at `when` and is saved as the file `file`.
inline console::ScheduleEntry DailySchedule(const std::string& title, std::uint32_t when, std::uint32_t send = 2,
                                            const std::string& to = "x.txt") {
    console::ScheduleEntry s;
    s.Type = 32818;
    s.Enable = 1;
    s.Title = title;
    s.Freq = 1;
    s.When = when;
    s.Send = send;
    s.szSend = to;
    s.Params.CmdID = 32818;
    s.Params.Since = -86400;
    s.Params.Options = 0x50000;
    s.Params.Flags = 6;
    s.Params.BreakBy = 2;
    s.Params.SortOrder = 3;
    s.Params.ColorBy = 5;
    return s;
}

// Frees the tables and puts the settings back when the test ends.
class DueTablesGuard {
public:
    DueTablesGuard() {
        engine::ScheduleTableSeam() = engine::DefaultScheduleTableCalls();
        engine::FreeAlerts();
        engine::FreeReportSchedule();
    }
    ~DueTablesGuard() {
        engine::FreeAlerts();
        engine::FreeReportSchedule();
    }
};

}  // namespace engine_test
