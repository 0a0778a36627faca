#pragma once
// Fixes what a log line depends on: the C locale, a time zone with daylight saving, and a fake
// clock at 2001-01-01 00:00:00 UTC (a Monday; 01:00 local time).

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>

#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"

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

    // A directory of the test's own, removed after it.
    std::string TempPath(const std::string& name) {
        if (dir_.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "vtl-log-XXXXXX");
            if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp";
            dir_ = pattern;
        }
        return dir_ + "/" + name;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    std::shared_ptr<runtime::FakeClock> clock_ =
        std::make_shared<runtime::FakeClock>(runtime::UnixSecondsToFileTime(k2001));
    runtime::ScopedClock scoped_clock_{clock_};

private:
    std::string dir_;
    bool had_tz_ = false;
    std::string saved_tz_;
};

}  // namespace platform::log
