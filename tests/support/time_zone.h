#pragma once
// A test's local time zone, set for the life of an object and put back after.

#include <time.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace test_support {

// Central European time as Europe/Berlin keeps it since 1996, written as a POSIX rule so that no
// time zone database is needed; its daylight saving time makes local days differ from UTC days.
inline constexpr char kCentralEuropeanTime[] = "CET-1CEST,M3.5.0,M10.5.0/3";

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

}  // namespace test_support
