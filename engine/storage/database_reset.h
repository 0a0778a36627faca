#pragma once
// When the database reset falls due, from the [Database] keys of vtldata.ini, and starting it.
//
//   ResetInterval   0 none; 1 daily; 2 weekly (Sundays); 3 monthly; 4 every two months (January,
//                   March, ...); 5 quarterly; above 5 a mask of weekdays: 0x10000 Saturday,
//                   0x20000 Sunday, 0x40000 Monday ... 0x400000 Friday
//   LastReset       DBTime of the last reset (written by StartDatabaseReset)
//   ResetDelay      minutes after the engine's start before which no reset falls due (30)
//   ResetTimeofDay  local "hours:minutes" of the reset ("23:59")

#include <cstdint>
#include <mutex>
#include <string>

#include "engine/storage/stats_time.h"

namespace engine {

inline constexpr DBTime kNoReset = 0x7FFFFFFF;

// The reset after `last_reset` for the interval, at the local hour and minute given (the seconds
// of the last reset stay): kNoReset for interval 0 or a mask without weekdays.
DBTime NextResetTime(uint32_t interval, DBTime last_reset, int hour, int minute);

// The schedule as the engine keeps it: the time of the first question and the delay read then
// hold for the rest of the run; the other keys are read at every question.
class ResetSchedule {
public:
    explicit ResetSchedule(std::string settings_file) : settings_file_(std::move(settings_file)) {}

    DBTime Next();

private:
    std::string settings_file_;
    std::mutex lock_;
    bool asked_ = false;
    DBTime first_asked_ = 0;
    int32_t delay_minutes_ = 30;
};

}  // namespace engine
