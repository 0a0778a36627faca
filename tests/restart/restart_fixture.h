#pragma once
// The restart program driven in-process: a fake monitor service (fake_monitor_service.h), the
// runtime's fake clock moved on whenever the run sleeps, a machine root whose program directory
// is the current directory, and helpers for the database files a reset works on.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dblib/database_version.h"
#include "dblib/host_log.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "platform/scm/service_status.h"
#include "restart/restart_run.h"
#include "tests/restart/monitor_service/fake_monitor_service.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_zone.h"

namespace restart_test {

namespace scm = platform::scm;
namespace rt = platform::runtime;

// 2026-12-18 09:08:07 UTC: 10:08:07 in the test's time zone.
inline constexpr int64_t kStartUnixSeconds = 1797584887;

class RestartTest : public test_support::MachineRootTest {
protected:
    void SetUp() override {
        previous_directory_ = platform::fs::CurrentDirectory();
        ASSERT_EQ(platform::fs::ChangeDirectory(ProgramDir()), platform::fs::Error::kSuccess);
        restart::InstallRestartLog();
    }
    void TearDown() override {
        dblib::SetHostLogFile("");
        platform::fs::ChangeDirectory(previous_directory_);
    }

    std::string ProgramDir() const { return machine_root_.ProgramDir(); }
    std::string ProgramFile(const std::string& name) const { return ProgramDir() + "/" + name; }
    std::string Log() const { return test_support::ReadFile(ProgramFile("vrrestrt.log")); }
    std::string ServiceLog() const {
        return test_support::ReadFile(platform::fs::ResolvePath(ProgramFile("VTLDATA.log")));
    }

    void SetVersion(uint32_t major, uint32_t sub_version) const {
        machine_root_.SetSetupDword("Database Version", dblib::MakeVersionWord(major, sub_version));
    }
    // [Database] of vtldata.ini.
    void SetDatabaseSetting(const std::string& key, const std::string& value) const {
        ASSERT_EQ(machine_root_.Settings().WriteString("Database", key, value),
                  platform::fs::Error::kSuccess);
    }

    // Runs the restart program with `service` on a thread of its own, moving the fake clock on
    // by kPollPauseMs whenever the run sleeps; the exit code.
    int Run(FakeMonitorService& service) {
        int code = -1;
        RunUnderClock([&] { code = restart::RunRestartProgram(service); });
        return code;
    }
    void RunUnderClock(const std::function<void()>& work) {
        std::atomic<bool> done{false};
        std::thread thread([&] {
            work();
            done = true;
        });
        while (!done) {
            if (clock_->SleeperCount() > 0) {
                clock_->AdvanceMilliseconds(restart::kPollPauseMs);
            } else {
                std::this_thread::yield();
            }
        }
        thread.join();
    }
    // Milliseconds the fake clock has moved since the test began.
    int64_t ElapsedMs() const { return clock_->Monotonic() / rt::kTicksPerMillisecond; }

    test_support::ScopedTimeZone zone_{test_support::kCentralEuropeanTime};
    std::shared_ptr<rt::FakeClock> clock_ =
        std::make_shared<rt::FakeClock>(rt::UnixSecondsToFileTime(kStartUnixSeconds));
    rt::ScopedClock scoped_clock_{clock_};
    std::string previous_directory_;
};

}  // namespace restart_test
