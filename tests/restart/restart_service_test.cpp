// The restart program's service control against a fake manager: the 30-second stop window on
// the fake clock, the reset between stop and start, and the start failures it writes to the
// service host's log.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fs/error.h"
#include "restart/monitor_service.h"
#include "restart/restart_strings.h"
#include "tests/dblib/main_file_fixture.h"
#include "tests/restart/restart_fixture.h"

namespace {

using dblib_test::Header;
using dblib_test::Rec;
using dblib_test::Record52;
using restart_test::FakeMonitorService;
using restart_test::RestartTest;
namespace scm = platform::scm;

int Count(const std::vector<std::string>& calls, const std::string& what) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), what));
}

class RestartServiceTest : public RestartTest {
protected:
    void SetUp() override {
        RestartTest::SetUp();
        SetVersion(dblib::kLegacyDatabase, 4);
        SetDatabaseSetting("BackupBeforeReset", "0");
        main_ = Header("04", 52) + Record52(Rec{1, 0x80000001, 10, 20, 1000, 1, 2, 100});
        machine_root_.WriteProgramFile("VTLDBASE.VR", main_);
    }
    std::string MainFile() const { return test_support::ReadFile(ProgramFile("VTLDBASE.VR")); }

    std::string main_;
};

struct NeverStops {
    const char* name;
    uint32_t open_error;
    uint32_t stop_error;
    int stop_pending_queries;
};

TEST_F(RestartServiceTest, a_service_that_never_stops_ends_the_run_with_1_after_30_seconds_untouched) {
    const NeverStops cases[] = {
        {"stays stop pending", 0, 0, -1},
        {"refuses the stop control", 0, scm::kErrorServiceCannotAcceptCtrl, 0},
        {"cannot be opened", scm::kErrorServiceDoesNotExist, 0, 0},
    };
    int64_t begin = ElapsedMs();
    for (const NeverStops& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMonitorService service;
        service.open_error = c.open_error;
        service.stop_error = c.stop_error;
        service.stop_pending_queries = c.stop_pending_queries;
        EXPECT_EQ(Run(service), 1);
        const int64_t elapsed = ElapsedMs() - begin;
        begin = ElapsedMs();
        EXPECT_GE(elapsed, 30000);
        EXPECT_LE(elapsed, 30000 + 2 * restart::kPollPauseMs);
        EXPECT_EQ(service.starts, 0);
        EXPECT_EQ(MainFile(), main_);
        EXPECT_EQ(Log(), "");
        EXPECT_EQ(ServiceLog(), "");
    }
}

TEST_F(RestartServiceTest, a_service_that_stops_is_reset_and_started_again) {
    FakeMonitorService service;
    service.stop_pending_queries = 3;
    service.start_pending_queries = 2;
    EXPECT_EQ(Run(service), 0);
    EXPECT_EQ(service.stops, 1);
    EXPECT_EQ(service.starts, 1);
    EXPECT_EQ(service.status.current_state, scm::kServiceRunning);
    EXPECT_EQ(MainFile(), Header("04", 52));
    EXPECT_EQ(ServiceLog(), "");
    // Stopped before the reset, started after it, with pauses while pending.
    EXPECT_LT(std::find(service.calls.begin(), service.calls.end(), "stop"),
              std::find(service.calls.begin(), service.calls.end(), "start"));
    EXPECT_GE(ElapsedMs(), 5 * restart::kPollPauseMs);
}

TEST_F(RestartServiceTest, a_stopped_service_is_not_sent_a_stop) {
    FakeMonitorService service = restart_test::StoppedService();
    EXPECT_EQ(Run(service), 0);
    EXPECT_EQ(Count(service.calls, "stop"), 0);
    EXPECT_EQ(service.starts, 1);
}

TEST_F(RestartServiceTest, a_failed_reset_still_starts_the_service_and_ends_with_1) {
    machine_root_.SetupKey().DeleteValue("Program Directory");
    FakeMonitorService service = restart_test::StoppedService();
    EXPECT_EQ(Run(service), 1);
    EXPECT_EQ(service.starts, 1);
    EXPECT_EQ(MainFile(), main_);
    EXPECT_NE(Log().find(":main line 139 " + platform::fs::ErrorText(2) + "\n"), std::string::npos)
        << Log();
    EXPECT_NE(Log().find(":Error reading registry\n"), std::string::npos) << Log();
}

struct StartFailure {
    const char* name;
    uint32_t open_error;
    uint32_t start_error;
    scm::ServiceStatus ends_in;
    std::string line;
};

TEST_F(RestartServiceTest, start_failures_write_one_line_without_time_to_the_service_log) {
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
        std::filesystem::remove(ProgramFile("VTLDATA.log"));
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

TEST_F(RestartServiceTest, a_start_that_fails_with_code_4_is_logged_after_a_reset_that_succeeded) {
    FakeMonitorService service = restart_test::StoppedService();
    service.started = {.current_state = scm::kServiceStopped, .win32_exit_code = 1066,
                       .service_specific_exit_code = 4};
    EXPECT_EQ(Run(service), 0);
    EXPECT_EQ(ServiceLog(),
              "Failed to start Monitor service - Registry error. Please check registry permissions.\n");
}

// A service that never leaves start pending is waited for as long as a stop is, and the run then
// goes on as after a start that failed: the line says so, with the last status it reported.
TEST_F(RestartServiceTest, a_start_that_stays_pending_ends_after_30_seconds_as_a_failed_start) {
    FakeMonitorService service = restart_test::StoppedService();
    service.start_pending_queries = 1000000;  // far more queries than the window holds
    // What the service reports while it is starting.
    service.status.check_point = 3;
    service.status.wait_hint = 2000;
    int code = -1;
    const int64_t begin = ElapsedMs();
    RunUnderClock([&] { code = restart::RunRestartProgram(service); });
    const int64_t elapsed = ElapsedMs() - begin;
    EXPECT_EQ(code, 0) << "the reset ran and succeeded";
    EXPECT_EQ(service.starts, 1);
    EXPECT_EQ(service.status.current_state, scm::kServiceStartPending);
    EXPECT_GE(elapsed, 30000);
    EXPECT_LE(elapsed, 30000 + 2 * restart::kPollPauseMs);
    EXPECT_EQ(MainFile(), Header("04", 52));
    EXPECT_EQ(ServiceLog(), "Failed to start Monitor service - " + platform::fs::ErrorText(1053) +
                                " It still reported start pending after 30 seconds (check point "
                                "3, wait hint 2000 ms).\n");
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

}  // namespace
