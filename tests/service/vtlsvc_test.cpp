// vtlsvc as a process under the scm layer, against the scripted stand-in engine: stops by
// control, by SIGTERM and by a fatal notice, a failing and a slow start, the restart program,
// and the run outside the service manager.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "dblib/vtldbase_schema.h"
#include "platform/fs/machine_root.h"
#include "platform/process/child_process.h"
#include "platform/scm/service_manager.h"
#include "platform/scm/status_file.h"
#include "tests/service/staged_service.h"
#include "tests/support/machine_root.h"

namespace {

namespace scm = platform::scm;
using service_test::StagedService;
using service_test::WaitForText;

int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class VtlsvcTest : public test_support::MachineRootTest {
protected:
    void Stage(bool with_restart_program = false) {
        staged_.emplace(machine_root_, with_restart_program);
    }
    void StartRunning() {
        ASSERT_EQ(scm::StartService("Vtldbase"), 0u);
        scm::ServiceStatus status;
        ASSERT_EQ(scm::WaitForServiceState("Vtldbase", scm::kServiceRunning, 30000, &status), 0u);
    }
    scm::ServiceStatus WaitStopped() {
        scm::ServiceStatus status;
        EXPECT_EQ(scm::WaitForServiceState("Vtldbase", scm::kServiceStopped, scm::kStopWaitMs, &status), 0u);
        return status;
    }
    std::string ProgramFile(const std::string& name) const { return machine_root_.ProgramDir() + "/" + name; }

    std::optional<StagedService> staged_;
};

TEST_F(VtlsvcTest, stop_control_goes_through_stop_pending_to_stopped_with_codes_0) {
    Stage();
    StartRunning();
    scm::ServiceStatus status;
    ASSERT_EQ(scm::ControlService("Vtldbase", scm::kControlStop, &status), 0u);
    EXPECT_EQ(status.current_state, scm::kServiceStopPending);
    status = WaitStopped();
    EXPECT_EQ(status.win32_exit_code, 0u);
    EXPECT_EQ(status.service_specific_exit_code, 0u);
    EXPECT_EQ(status.controls_accepted, scm::kAcceptStop);
    // While the engine stopped, a status query was answered with the last report.
    EXPECT_EQ(staged_->Trace(), "init-begin\ninit-end 1\ncleanup state 3\ncleanup-end\n");
    EXPECT_FALSE(std::filesystem::exists(machine_root_.RunDir() + "/Vtldbase.service"));
    // Stopped, it takes no control; it starts again.
    EXPECT_EQ(scm::ControlService("Vtldbase", scm::kControlStop, &status), scm::kErrorServiceNotActive);
    StartRunning();
    EXPECT_EQ(scm::StopService("Vtldbase", &status), 0u);
}

TEST_F(VtlsvcTest, status_query_answers_the_last_report_and_other_controls_are_refused) {
    Stage();
    StartRunning();
    scm::ServiceStatus status;
    ASSERT_EQ(scm::ControlService("Vtldbase", scm::kControlInterrogate, &status), 0u);
    EXPECT_EQ(status.current_state, scm::kServiceRunning);
    EXPECT_EQ(status.service_type, scm::kServiceOwnProcess);
    // Pause (2) and shutdown are not accepted: refused without reaching the handler.
    EXPECT_EQ(scm::ControlService("Vtldbase", 2, &status), scm::kErrorInvalidServiceControl);
    EXPECT_EQ(scm::ControlService("Vtldbase", scm::kControlShutdown, &status), scm::kErrorInvalidServiceControl);
    EXPECT_EQ(status.current_state, scm::kServiceRunning);
    EXPECT_EQ(scm::StartService("Vtldbase"), scm::kErrorServiceAlreadyRunning);
    EXPECT_EQ(scm::StopService("Vtldbase", &status), 0u);
}

TEST_F(VtlsvcTest, sigterm_runs_the_stop_sequence_as_shutdown) {
    Stage();
    StartRunning();
    scm::StatusFileRecord record;
    ASSERT_EQ(scm::ReadStatusFile("Vtldbase", &record), platform::fs::Error::kSuccess);
    ASSERT_GT(record.pid, 0);
    ASSERT_EQ(kill(record.pid, SIGTERM), 0);
    const scm::ServiceStatus status = WaitStopped();
    EXPECT_EQ(status.win32_exit_code, 0u);
    EXPECT_EQ(status.service_specific_exit_code, 0u);
    EXPECT_EQ(CountOf(staged_->Trace(), "cleanup-end\n"), 1);
}

TEST_F(VtlsvcTest, fatal_notice_from_an_engine_thread_returns_at_once_and_ends_with_1066_1) {
    Stage();
    staged_->WriteScript("notify 0 50 Bad format in packet file.\n");
    // Not waited for RUNNING: the service may have stopped before a poll sees it.
    ASSERT_EQ(scm::StartService("Vtldbase"), 0u);
    const scm::ServiceStatus status = WaitStopped();
    EXPECT_EQ(status.win32_exit_code, 1066u);
    EXPECT_EQ(status.service_specific_exit_code, 1u);
    // The notifying thread returned: the cleanup, which joins it, finished.
    const std::string trace = staged_->Trace();
    EXPECT_NE(trace.find("notify-returned 0\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("cleanup state 3\ncleanup-end\n"), std::string::npos) << trace;
    EXPECT_EQ(CountOf(staged_->Log(), "Bad format in packet file.\n"), 1);
}

TEST_F(VtlsvcTest, failing_start_logs_once_and_is_not_cleaned_up_twice) {
    Stage();
    staged_->WriteScript("init 0\n");
    ASSERT_EQ(scm::StartService("Vtldbase"), 0u);
    const scm::ServiceStatus status = WaitStopped();
    EXPECT_EQ(status.win32_exit_code, 1066u);
    EXPECT_EQ(status.service_specific_exit_code, 1u);
    EXPECT_EQ(CountOf(staged_->Log(), "Failed to initialize network monitor\n"), 1);
    EXPECT_EQ(staged_->Trace(), "init-begin\nself-cleanup\ninit-end 0\n");
}

TEST_F(VtlsvcTest, stop_waits_for_a_slow_start_before_cleaning_up) {
    Stage();
    staged_->WriteScript("init_delay 1500\n");
    StartRunning();
    ASSERT_TRUE(WaitForText(ProgramFile("standin.trace"), "init-begin\n"));
    scm::ServiceStatus status;
    ASSERT_EQ(scm::ControlService("Vtldbase", scm::kControlStop, &status), 0u);
    status = WaitStopped();
    EXPECT_EQ(status.win32_exit_code, 0u);
    EXPECT_EQ(staged_->Trace(), "init-begin\ninit-end 1\ncleanup state 3\ncleanup-end\n");
}

TEST_F(VtlsvcTest, outside_the_service_manager_it_logs_1063_and_ends) {
    Stage();
    platform::process::ChildProcess child;
    ASSERT_EQ(child.Start(staged_->Program(), {}), 0);
    ASSERT_EQ(child.Wait(30000), platform::process::ChildProcess::WaitResult::kEnded);
    EXPECT_TRUE(child.status().exited);
    EXPECT_EQ(child.status().code, 0);
    const std::string log = staged_->Log();
    EXPECT_NE(log.find(": [VtlData] StartServiceCtrlDispatcher error = 1063\n\n"), std::string::npos) << log;
    EXPECT_EQ(staged_->Trace(), "");
}

TEST_F(VtlsvcTest, reset_due_without_restart_program_logs_error_2_and_keeps_running) {
    Stage(false);
    // A restart program in the program directory (a data directory) is never run.
    for (const char* name : {"vrrestrt", "vrrestrt.exe", "VRRESTRT.EXE"}) {
        const std::string path = machine_root_.WriteProgramFile(name, "#!/bin/sh\ntouch decoy.ran\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    staged_->WriteScript("notify 5 0 " + machine_root_.ProgramDir() + "\nnotify 7 100 seven\n");
    StartRunning();
    ASSERT_TRUE(WaitForText(ProgramFile("standin.trace"), "notify-returned 7\n"));
    ASSERT_TRUE(WaitForText(ProgramFile("standin.trace"), "notify-returned 5\n"));
    const std::string log = staged_->Log();
    EXPECT_NE(log.find(":Error 2 launching vrrestart\n"), std::string::npos) << log;
    EXPECT_NE(log.find(":seven\n"), std::string::npos) << log;
    EXPECT_EQ(log.find(machine_root_.ProgramDir()), std::string::npos) << log;
    scm::ServiceStatus status;
    ASSERT_EQ(scm::QueryServiceStatus("Vtldbase", &status), 0u);
    EXPECT_EQ(status.current_state, scm::kServiceRunning);
    EXPECT_EQ(scm::StopService("Vtldbase", &status), 0u);
    EXPECT_FALSE(std::filesystem::exists(ProgramFile("decoy.ran")));
}

TEST_F(VtlsvcTest, reset_due_starts_the_restart_program_beside_it_detached) {
    Stage(true);
    staged_->WriteScript("notify 5 0 " + machine_root_.ProgramDir() + "\n");
    StartRunning();
    ASSERT_TRUE(WaitForText(ProgramFile("vrrestrt.report"), "fd"));
    const std::string report = test_support::ReadFile(ProgramFile("vrrestrt.report"));
    // The service's current directory (the program directory), no argument, its own session,
    // and nothing but /dev/null on the standard descriptors.
    EXPECT_NE(report.find("cwd " + std::filesystem::canonical(machine_root_.ProgramDir()).string() + "\n"),
              std::string::npos) << report;
    EXPECT_NE(report.find("args 0\nsession_leader 1\nfd 0 /dev/null\nfd 1 /dev/null\nfd 2 /dev/null\n"),
              std::string::npos) << report;
    EXPECT_EQ(CountOf(report, "fd "), 3) << report;
    scm::ServiceStatus status;
    ASSERT_EQ(scm::StopService("Vtldbase", &status), 0u);
    EXPECT_EQ(staged_->Log().find("launching"), std::string::npos);
    // It outlives the service.
    machine_root_.WriteProgramFile("vrrestrt.go", "");
    EXPECT_TRUE(WaitForText(ProgramFile("vrrestrt.survived"), "yes"));
}

}  // namespace

namespace {

// The installed vtlsvc with the real engine beside it, on the test's machine root.
TEST(VtlsvcEngineTest, runs_the_real_engine_and_stops_it_with_one_log) {
    test_support::ScopedMachineRoot root;
    root.SetSetupString("Subnets", "0:1a8c0:ffffff");
    // The database as the database tools make it: the engine only opens its identity tables.
    ASSERT_EQ(dblib::CreateDatabase(root.ProgramDir() + "/VTLDBASE.MDB"), platform::dao::kOk);
    ASSERT_EQ(scm::CreateService("Vtldbase", platform::fs::BesideExecutable("vtlsvc")), 0u);
    ASSERT_EQ(scm::StartService("Vtldbase"), 0u);
    scm::ServiceStatus status;
    ASSERT_EQ(scm::WaitForServiceState("Vtldbase", scm::kServiceRunning, 30000, &status), 0u);
    const std::string log_path = root.ProgramDir() + "/vtldata.log";
    EXPECT_TRUE(WaitForText(log_path, "VTLDATA initialization done "));
    ASSERT_EQ(scm::StopService("Vtldbase", &status), 0u);
    EXPECT_EQ(status.win32_exit_code, 0u);
    EXPECT_EQ(status.service_specific_exit_code, 0u);
    // Run outside the manager, vtlsvc loads the engine (which makes the program directory its
    // current directory) and writes its dispatcher error into the engine's log.
    platform::process::ChildProcess child;
    ASSERT_EQ(child.Start(platform::fs::BesideExecutable("vtlsvc"), {}), 0);
    ASSERT_EQ(child.Wait(30000), platform::process::ChildProcess::WaitResult::kEnded);
    const std::string log = test_support::ReadFile(log_path);
    EXPECT_NE(log.find(":VTLDATA startup "), std::string::npos) << log;
    EXPECT_NE(log.find(": [VtlData] StartServiceCtrlDispatcher error = 1063\n\n"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(root.ProgramDir() + "/VTLDATA.log"));
}

}  // namespace
