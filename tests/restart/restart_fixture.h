#pragma once
// The restart program driven in-process: a fake monitor service, the runtime's fake clock moved
// on whenever the run sleeps, a machine root whose program directory is the current directory,
// and helpers for the database files a reset works on.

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
#include "restart/monitor_service.h"
#include "restart/restart_run.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_zone.h"

namespace restart_test {

namespace scm = platform::scm;
namespace rt = platform::runtime;

// A service manager that answers as a test scripts it, and records what it was asked.
class FakeMonitorService : public restart::MonitorService {
public:
    // Open() fails with this number (0: it opens).
    uint32_t open_error = 0;
    scm::ServiceStatus status{.current_state = scm::kServiceRunning};
    // The stop control: refused with this number, or accepted (0).
    uint32_t stop_error = 0;
    // Status queries a stop stays pending for before the service is stopped; -1: for ever.
    int stop_pending_queries = 0;
    uint32_t start_error = 0;
    // Status queries a start stays pending for, and the status the service ends in.
    int start_pending_queries = 0;
    scm::ServiceStatus started{.current_state = scm::kServiceRunning};

    std::vector<std::string> calls;
    int stops = 0;
    int starts = 0;

    uint32_t Open() override {
        calls.push_back("open");
        return open_error;
    }
    uint32_t SendStop(scm::ServiceStatus* out) override {
        calls.push_back("stop");
        ++stops;
        if (stop_error != 0) return stop_error;
        if (status.current_state == scm::kServiceRunning) {
            status.current_state = stop_pending_queries == 0 ? scm::kServiceStopped
                                                             : scm::kServiceStopPending;
        }
        *out = status;
        return 0;
    }
    uint32_t Query(scm::ServiceStatus* out) override {
        calls.push_back("query");
        if (status.current_state == scm::kServiceStopPending && stop_pending_queries > 0 &&
            --stop_pending_queries == 0) {
            status.current_state = scm::kServiceStopped;
        }
        if (status.current_state == scm::kServiceStartPending && --start_pending_left_ <= 0) {
            status = started;
        }
        *out = status;
        return 0;
    }
    uint32_t Start() override {
        calls.push_back("start");
        ++starts;
        if (start_error != 0) return start_error;
        status.current_state = scm::kServiceStartPending;
        start_pending_left_ = start_pending_queries + 1;
        return 0;
    }

private:
    int start_pending_left_ = 0;
};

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

// A service that is stopped already.
inline FakeMonitorService StoppedService() {
    FakeMonitorService service;
    service.status.current_state = scm::kServiceStopped;
    return service;
}

}  // namespace restart_test
