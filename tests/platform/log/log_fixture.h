#pragma once
// Fixes what a log line depends on: the C locale, a time zone with daylight saving, and a fake
// clock at 2001-01-01 00:00:00 UTC (a Monday; 01:00 local time).

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace platform::log {

inline constexpr int64_t k2001 = 978307200;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::setlocale(LC_ALL, "C");
        const char* tz = std::getenv("TZ");
        if (tz != nullptr) saved_tz_ = tz;
        had_tz_ = tz != nullptr;
        // A POSIX rule needs no time zone database.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        if (had_tz_) {
            setenv("TZ", saved_tz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    // A file name in the test's own directory.
    std::string TempPath(const std::string& name) const { return dir_.Join(name); }
    static std::string ReadFile(const std::string& path) { return test_support::ReadFile(path); }

    std::shared_ptr<runtime::FakeClock> clock_ =
        std::make_shared<runtime::FakeClock>(runtime::UnixSecondsToFileTime(k2001));
    runtime::ScopedClock scoped_clock_{clock_};

private:
    test_support::TempDir dir_{"vtl-log"};
    bool had_tz_ = false;
    std::string saved_tz_;
};

}  // namespace platform::log
