#pragma once
// The local time zone of a test.

#include <time.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "include/vtldata/vtldata.h"

namespace engine_test {

// Central European time as Europe/Berlin keeps it since 1996, written as a POSIX rule so that no
// time zone database is needed.
inline constexpr char kBerlin[] = "CET-1CEST,M3.5.0,M10.5.0/3";

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous_;
};

// A UTC date and time as a DBTime.
inline DBTime Utc(int year, int month, int day, int hour = 0, int minute = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return static_cast<DBTime>(timegm(&tm));
}

}  // namespace engine_test
