#pragma once
// The calendar rules of the date edit: leap years, month lengths and weekdays of the proleptic
// Gregorian calendar from 1900 on.

namespace controls::detail {

inline bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days in a month (0-11) of a year.
inline int MonthLength(int month, int year) {
    constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 1 && IsLeapYear(year) ? 29 : kLengths[month];
}

// The weekday (0 = Sunday) of a date from 1 January 1900 on: the days since that Monday, which
// counts as day 1, modulo 7.
inline int WeekdayOf(int year, int month, int day) {
    auto leap_years_before = [](int y) { return (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400; };
    long long days = 365LL * (year - 1900) + (leap_years_before(year) - leap_years_before(1900));
    for (int m = 0; m < month; ++m) days += MonthLength(m, year);
    days += day;
    return static_cast<int>(days % 7);
}

}  // namespace controls::detail
