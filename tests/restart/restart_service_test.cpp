// The restart program's run against a fake service manager: the 30-second stop window on the fake
// clock, the reset between stop and start, and a start failure after a reset. The service
// control's own cases are in tests/restart/monitor_service.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fs/error.h"
#include "restart/monitor_service/monitor_service.h"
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

TEST_F(RestartServiceTest, a_start_that_fails_with_code_4_is_logged_after_a_reset_that_succeeded) {
    FakeMonitorService service = restart_test::StoppedService();
    service.started = {.current_state = scm::kServiceStopped, .win32_exit_code = 1066,
                       .service_specific_exit_code = 4};
    EXPECT_EQ(Run(service), 0);
    EXPECT_EQ(ServiceLog(),
              "Failed to start Monitor service - Registry error. Please check registry permissions.\n");
}

}  // namespace
