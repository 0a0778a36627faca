// The monitor service's control against a fake manager on the fake clock: the stop window, the
// start and the failure lines it writes to the service host's log, the string table those lines
// come from, and the backup settings of vtldata.ini.

#include "restart/monitor_service/monitor_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/fs/error.h"
#include "platform/fs/path.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "restart/monitor_service/backup_settings.h"
#include "restart/monitor_service/restart_strings.h"
#include "tests/restart/monitor_service/fake_monitor_service.h"
#include "tests/support/temp_dir.h"

namespace {

using restart_test::FakeMonitorService;
namespace rt = platform::runtime;
namespace scm = platform::scm;

// A program directory as the current directory, and the fake clock moved on by kPollPauseMs
// whenever the code under test sleeps.
class MonitorServiceTest : public ::testing::Test {
protected:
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
    int64_t ElapsedMs() const { return clock_->Monotonic() / rt::kTicksPerMillisecond; }
    std::string ServiceLog() const {
        return test_support::ReadFile(platform::fs::ResolvePath(dir_.Join("VTLDATA.log")));
    }

    test_support::TempDir dir_;
    test_support::ScopedCurrentDirectory current_directory_{dir_.Path()};
    std::shared_ptr<rt::FakeClock> clock_ = std::make_shared<rt::FakeClock>();
    rt::ScopedClock scoped_clock_{clock_};
};

struct StopCase {
    const char* name;
    scm::ServiceStatus status;
    uint32_t open_error;
    uint32_t stop_error;
    int stop_pending_queries;
    bool stopped;
    int stops;
};

TEST_F(MonitorServiceTest, the_stop_is_tried_for_30_seconds_and_ends_once_the_service_is_stopped) {
    const StopCase cases[] = {
        {"stopped already", {.current_state = scm::kServiceStopped}, 0, 0, 0, true, 0},
        {"stops at once", {.current_state = scm::kServiceRunning}, 0, 0, 0, true, 1},
        {"stop pending for 3 queries", {.current_state = scm::kServiceRunning}, 0, 0, 3, true, 1},
        {"stays stop pending", {.current_state = scm::kServiceRunning}, 0, 0, -1, false, 1},
        {"refuses the stop control", {.current_state = scm::kServiceRunning}, 0,
         scm::kErrorServiceCannotAcceptCtrl, 0, false, -1},
        {"cannot be opened", {.current_state = scm::kServiceRunning}, scm::kErrorServiceDoesNotExist,
         0, 0, false, 0},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMonitorService service;
        service.status = c.status;
        service.open_error = c.open_error;
        service.stop_error = c.stop_error;
        service.stop_pending_queries = c.stop_pending_queries;
        const int64_t begin = ElapsedMs();
        bool stopped = !c.stopped;
        RunUnderClock([&] { stopped = restart::WaitForMonitorServiceStop(service); });
        const int64_t elapsed = ElapsedMs() - begin;
        EXPECT_EQ(stopped, c.stopped);
        if (c.stops >= 0) {
            EXPECT_EQ(service.stops, c.stops);
        } else {
            EXPECT_GT(service.stops, 1);  // tried again and again within the window
        }
        if (c.stopped) {
            EXPECT_LT(elapsed, 30000);
        } else {
            EXPECT_GE(elapsed, 30000);
            EXPECT_LE(elapsed, 30000 + 2 * restart::kPollPauseMs);
        }
        EXPECT_EQ(service.starts, 0);
    }
}

TEST_F(MonitorServiceTest, a_start_waits_while_the_service_is_start_pending) {
    FakeMonitorService service = restart_test::StoppedService();
    service.start_pending_queries = 4;
    bool started = false;
    RunUnderClock([&] { started = restart::StartMonitorService(service); });
    EXPECT_TRUE(started);
    EXPECT_EQ(service.status.current_state, scm::kServiceRunning);
    EXPECT_GE(ElapsedMs(), 4 * restart::kPollPauseMs);
    EXPECT_EQ(restart::QueryMonitorServiceState(service), scm::kServiceRunning);
    EXPECT_EQ(ServiceLog(), "");
}

struct StartFailure {
    const char* name;
    uint32_t open_error;
    uint32_t start_error;
    scm::ServiceStatus ends_in;
    std::string line;
};

TEST_F(MonitorServiceTest, start_failures_write_one_line_without_time_to_the_service_log) {
    const std::string failed = "Failed to start Monitor service - ";
    const StartFailure cases[] = {
        {"manager cannot be opened", scm::kErrorAccessDenied, 0, {},
         "Unable to open monitor service - " + platform::fs::ErrorText(5)},
        {"start request fails", 0, scm::kErrorFileNotFound, {}, failed + platform::fs::ErrorText(2)},
        {"ends with a Win32 code", 0, 0,
         {.current_state = scm::kServiceStopped, .win32_exit_code = scm::kErrorProcessAborted},
         failed + platform::fs::ErrorText(1067)},
        {"service-specific 1", 0, 0,
         {.current_state = scm::kServiceStopped, .win32_exit_code = 1066, .service_specific_exit_code = 1},
         failed + "Internal error."},
        {"service-specific 3", 0, 0,
         {.current_state = scm::kServiceStopped, .win32_exit_code = 1066, .service_specific_exit_code = 3},
         failed + "Failed to initialize database."},
        {"service-specific 4", 0, 0,
         {.current_state = scm::kServiceStopped, .win32_exit_code = 1066, .service_specific_exit_code = 4},
         failed + "Registry error. Please check registry permissions."},
        {"service-specific 5", 0, 0,
         {.current_state = scm::kServiceStopped, .win32_exit_code = 1066, .service_specific_exit_code = 5},
         failed + "Unable to detect network parameters. Please set network parameters manually."},
        {"service-specific other", 0, 0,
         {.current_state = scm::kServiceStopped, .win32_exit_code = 1066, .service_specific_exit_code = 9},
         failed + "Service-specific error 9."},
    };
    ASSERT_FALSE(platform::fs::ErrorText(5).empty());
    for (const StartFailure& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir_.Join("VTLDATA.log"));
        FakeMonitorService service = restart_test::StoppedService();
        service.open_error = c.open_error;
        service.start_error = c.start_error;
        service.started = c.ends_in;
        service.start_pending_queries = 1;
        bool started = true;
        RunUnderClock([&] { started = restart::StartMonitorService(service); });
        EXPECT_FALSE(started);
        EXPECT_EQ(ServiceLog(), c.line + "\n");
    }
}

TEST(RestartStringsTest, the_table_holds_the_rows_of_the_program) {
    const std::pair<uint32_t, const char*> rows[] = {
        {1, "Failed to restart Vantrel Monitor service."},
        {2, "Vantrel"},
        {200, "Unable to open monitor service - %s"},
        {201, "Internal error."},
        {203, "Failed to initialize database."},
        {204, "Registry error. Please check registry permissions."},
        {205, "Unable to detect network parameters. Please set network parameters manually."},
        {206, "Failed to start Monitor service - %s"},
        {207, "Failed to stop Monitor service - %s"},
    };
    for (const auto& [id, text] : rows) EXPECT_EQ(restart::RestartString(id), text) << id;
    // An inserted text is taken as it is, never as a format.
    EXPECT_EQ(restart::RestartStringWith(206, "%s%n"), "Failed to start Monitor service - %s%n");
}


TEST(BackupSettingsTest, the_database_sections_backup_values_and_their_defaults) {
    test_support::TempDir dir;
    const std::string missing = dir.Join("missing.ini");
    EXPECT_EQ(restart::ReadBackupMode(missing), restart::kCopyBackup);
    EXPECT_EQ(restart::ReadBackupDirectory(missing, "/srv/vantrel"), "/srv/vantrel\\Backup");

    const std::string settings =
        dir.WriteFile("vtldata.ini", "[Database]\r\nBackupBeforeReset=2\r\nBackupDirectory=/backups/vr\r\n");
    EXPECT_EQ(restart::ReadBackupMode(settings), restart::kMergeBackup);
    EXPECT_EQ(restart::ReadBackupDirectory(settings, "/srv/vantrel"), "/backups/vr");

    // An empty directory would name the root: the program directory's Backup stands instead.
    const std::string empty =
        dir.WriteFile("empty.ini", "[Database]\r\nBackupBeforeReset=0\r\nBackupDirectory=\r\n");
    EXPECT_EQ(restart::ReadBackupMode(empty), restart::kNoBackup);
    EXPECT_EQ(restart::ReadBackupDirectory(empty, "/srv/vantrel"), "/srv/vantrel\\Backup");

    const std::string long_name = "/" + std::string(300, 'd');
    const std::string long_file =
        dir.WriteFile("long.ini", "[Database]\r\nBackupDirectory=" + long_name + "\r\n");
    EXPECT_EQ(restart::ReadBackupDirectory(long_file, "/srv/vantrel"), long_name.substr(0, 259));
}

}  // namespace
