#pragma once
// The times a validating date edit exchanges with a dialog's data: loaded as the broken-down
// local time VEM_SETTIME takes, saved from the seven fields VEM_GETTIME gives.

#include <cstdint>
#include <ctime>

namespace admin {

// The local time a value is shown as: a value of 0 or below stands for the current time (of the
// runtime clock in force) plus that many seconds.
std::tm DateEditLoadTime(int64_t value);

// Seconds since 1970 of the fields second, minute, hour, day of month, month 0-11, full year and
// weekday, read as a local time whose daylight saving the system decides; -1 when they name no
// time.
int64_t DateEditSavedTime(const int fields[7]);

}  // namespace admin
