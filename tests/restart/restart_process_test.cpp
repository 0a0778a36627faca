// vrrestrt as a program: the database utility it starts from beside itself for a merge backup
// (a test utility that records how it was started, and the real one when it is built), the
// whole round under the scm layer, started by vtlsvc when the stand-in engine finds a reset due,
// and what a user who runs it by hand gets: its purpose for any argument, one line for a machine
// it cannot work on, and nothing touched either way.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/fs/error.h"
#include "platform/fs/machine_root.h"
#include "platform/process/child_process.h"
#include "platform/scm/service_manager.h"
#include "tests/restart/restart_database_fixture.h"
#include "tests/service/staged_service.h"
#include "tests/support/machine_root.h"
#include "tests/support/run_command.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fsys = std::filesystem;
namespace scm = platform::scm;
using platform::process::ChildProcess;
using restart_test::MainFile52;
using restart_test::Rows;
using restart_test::WriteBytes;

class RestartProcessTest : public test_support::MachineRootTest {
protected:
    void SetUp() override {
        staged_.emplace(machine_root_, false);
        machine_root_.SetSetupDword("Database Version", dblib::MakeVersionWord(dblib::kJetDatabase, 4));
    }
    void TearDown() override {
        scm::ServiceStatus status;
        scm::StopService("Vtldbase", &status);
    }

    std::string ProgramFile(const std::string& name) const {
        return machine_root_.ProgramDir() + "/" + name;
    }
    // Puts a program of the build beside the staged vtlsvc under `name`.
    void StageBeside(const std::string& program, const std::string& name) const {
        fsys::copy_file(platform::fs::BesideExecutable(program), staged_->InstallDir() + "/" + name,
                        fsys::copy_options::overwrite_existing);
    }
    void SetDatabaseSetting(const std::string& key, const std::string& value) const {
        ASSERT_EQ(machine_root_.Settings().WriteString("Database", key, value),
                  platform::fs::Error::kSuccess);
    }
    // Runs the staged vrrestrt and waits for its end; its exit code.
    int RunRestartProgram() const {
        ChildProcess child;
        EXPECT_EQ(child.Start(staged_->InstallDir() + "/vrrestrt", {}), 0);
        EXPECT_EQ(child.Wait(120000), ChildProcess::WaitResult::kEnded);
        EXPECT_TRUE(child.status().exited);
        return child.status().code;
    }
    std::string Log() const { return test_support::ReadFile(ProgramFile("vrrestrt.log")); }
    uint32_t ServiceState() const {
        scm::ServiceStatus status;
        EXPECT_EQ(scm::QueryServiceStatus("Vtldbase", &status), 0u);
        return status.current_state;
    }

    std::optional<service_test::StagedService> staged_;
};

TEST_F(RestartProcessTest, merge_backup_starts_the_utility_beside_it_with_an_argument_list_and_no_reset) {
    StageBeside("vrrestrt", "vrrestrt");
    StageBeside("vrrestrt_test_vtldbutl", "vtldbutl");
    // A program of that name in the program directory (a data directory) is never run.
    const std::string decoy = machine_root_.WriteProgramFile("vtldbutl", "#!/bin/sh\ntouch decoy.ran\n");
    fsys::permissions(decoy, fsys::perms::owner_all);
    // A blank and quotes in the directory's name stay inside its one argument.
    const std::string backup = machine_root_.ProgramDir() + "/back \"up\" /x";
    SetDatabaseSetting("BackupBeforeReset", "2");
    SetDatabaseSetting("BackupDirectory", backup);
    WriteBytes(ProgramFile("VTLDBASE.VR"), MainFile52());

    const std::string record = "cwd " + fsys::canonical(machine_root_.ProgramDir()).string() +
                               "\narg /silent\narg /merge\narg " + backup + "\narg " +
                               machine_root_.ProgramDir() + "\n";
    for (const int utility_exit : {0, 3}) {
        SCOPED_TRACE(utility_exit);
        machine_root_.WriteProgramFile("vtldbutl.exit", std::to_string(utility_exit));
        fsys::remove(ProgramFile("vtldbutl.record"));
        EXPECT_EQ(RunRestartProgram(), utility_exit == 0 ? 0 : 1);
        EXPECT_EQ(test_support::ReadFile(ProgramFile("vtldbutl.record")), record);
        EXPECT_TRUE(fsys::is_directory(backup));
        EXPECT_EQ(test_support::ReadFile(ProgramFile("VTLDBASE.VR")), MainFile52());
        // The service was started again.
        EXPECT_EQ(ServiceState(), scm::kServiceRunning);
    }
    EXPECT_FALSE(fsys::exists(ProgramFile("decoy.ran")));

    // Without a utility beside it.
    fsys::remove(staged_->InstallDir() + "/vtldbutl");
    EXPECT_EQ(RunRestartProgram(), 1);
    EXPECT_NE(Log().find(":main line 202 " + platform::fs::ErrorText(2) + "\n"), std::string::npos)
        << Log();
    EXPECT_FALSE(fsys::exists(ProgramFile("decoy.ran")));
    EXPECT_EQ(ServiceState(), scm::kServiceRunning);
}

TEST_F(RestartProcessTest, merge_backup_with_the_real_utility_merges_the_rows_into_the_backup) {
    if (!fsys::exists(platform::fs::BesideExecutable("vtldbutl"))) {
        GTEST_SKIP() << "the database utility vtldbutl is not built beside the tests";
    }
    if (dao_test::Sqlite3Tool().empty()) GTEST_SKIP() << "the sqlite3 tool is not installed";
    StageBeside("vrrestrt", "vrrestrt");
    StageBeside("vtldbutl", "vtldbutl");
    const std::string backup = machine_root_.ProgramDir() + "/Backup";
    fsys::create_directory(backup);
    restart_test::MakeJetDatabase(backup, 0, dblib_test::Header("04", 52));
    restart_test::MakeJetDatabase(machine_root_.ProgramDir(), 3, MainFile52());
    SetDatabaseSetting("BackupBeforeReset", "2");

    EXPECT_EQ(RunRestartProgram(), 0) << Log();
    EXPECT_EQ(Rows(backup + "/VTLDBASE.MDB", "AccessLog"), 3);
    // A merge is no reset.
    EXPECT_EQ(Rows(ProgramFile("VTLDBASE.MDB"), "AccessLog"), 3);
    EXPECT_EQ(test_support::ReadFile(ProgramFile("VTLDBASE.VR")), MainFile52());
}

TEST_F(RestartProcessTest, a_reset_due_in_the_service_runs_the_real_restart_program_round_to_0) {
    if (dao_test::Sqlite3Tool().empty()) GTEST_SKIP() << "the sqlite3 tool is not installed";
    // vtlsvc starts "vrrestrt" beside it: here a script that runs the real program and keeps its
    // exit code, which nobody else waits for.
    StageBeside("vrrestrt", "vrrestrt.real");
    const std::string wrapper = staged_->InstallDir() + "/vrrestrt";
    std::ofstream(wrapper) << "#!/bin/sh\n\"" << staged_->InstallDir()
                           << "/vrrestrt.real\"\necho $? > vrrestrt.exit.tmp\n"
                              "mv vrrestrt.exit.tmp vrrestrt.exit\n";
    fsys::permissions(wrapper, fsys::perms::owner_all);
    SetDatabaseSetting("BackupBeforeReset", "1");
    restart_test::MakeJetDatabase(machine_root_.ProgramDir(), 3, MainFile52());
    staged_->WriteScript("once\nnotify 5 0 " + machine_root_.ProgramDir() + "\n");

    ASSERT_EQ(scm::StartService("Vtldbase"), 0u);
    ASSERT_TRUE(service_test::WaitForText(ProgramFile("vrrestrt.exit"), "\n")) << Log();
    EXPECT_EQ(test_support::ReadFile(ProgramFile("vrrestrt.exit")), "0\n");
    scm::ServiceStatus status;
    ASSERT_EQ(scm::WaitForServiceState("Vtldbase", scm::kServiceRunning, 30000, &status), 0u);
    // Stopped (the engine cleaned up) and started again.
    const std::string trace = staged_->Trace();
    EXPECT_NE(trace.find("cleanup-end\ninit-begin\n"), std::string::npos) << trace;
    EXPECT_EQ(test_support::ReadFile(ProgramFile("VTLDBASE.VR")), dblib_test::Header("04", 52));
    EXPECT_EQ(Rows(ProgramFile("VTLDBASE.MDB"), "AccessLog"), 0);
    EXPECT_EQ(Rows(ProgramFile("VTLDBASE.MDB"), "RemoteID"), 0);
    EXPECT_EQ(Rows(ProgramFile("VTLDBASE.MDB"), "MachineID"), 1);
    EXPECT_FALSE(fsys::is_empty(ProgramFile("Backup")));
    EXPECT_NE(Log().find(":Resetting "), std::string::npos) << Log();
}

// Asked how to use it (or given any argument), it says what it does and exits 2: the service
// keeps running and the database stays byte for byte as it was.
TEST_F(RestartProcessTest, any_argument_only_says_what_the_program_does) {
    restart_test::MakeJetDatabase(machine_root_.ProgramDir(), 3, MainFile52());
    ASSERT_EQ(scm::StartService("Vtldbase"), 0u);
    scm::ServiceStatus status;
    ASSERT_EQ(scm::WaitForServiceState("Vtldbase", scm::kServiceRunning, 30000, &status), 0u);
    const std::string vr = test_support::ReadFile(ProgramFile("VTLDBASE.VR"));
    const std::string mdb = test_support::ReadFile(ProgramFile("VTLDBASE.MDB"));
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}, {"/?"}, {"now", "please"}}) {
        const test_support::ProgramRun run = test_support::RunProgram(platform::fs::BesideExecutable("vrrestrt"), args);
        EXPECT_EQ(run.exit_code, 2) << args[0];
        EXPECT_NE(run.err.find("vrrestrt stops the monitor, backs up and resets the database, starts the monitor."),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(test_support::ReadFile(ProgramFile("VTLDBASE.VR")), vr);
    EXPECT_EQ(test_support::ReadFile(ProgramFile("VTLDBASE.MDB")), mdb);
    EXPECT_FALSE(fsys::exists(ProgramFile("vrrestrt.log")));
    EXPECT_EQ(ServiceState(), scm::kServiceRunning);
    EXPECT_EQ(staged_->Trace().find("cleanup"), std::string::npos) << staged_->Trace();
}

TEST_F(RestartProcessTest, a_missing_program_directory_or_machine_root_is_named_in_one_line) {
    const std::string program = platform::fs::BesideExecutable("vrrestrt");
    machine_root_.SetupKey().DeleteValue("Program Directory");
    test_support::ProgramRun run = test_support::RunProgram(program, {});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "vrrestrt: the registry of the machine root " + machine_root_.Root() +
                           " names no program directory (value \"Program Directory\" of "
                           "HKLM\\SOFTWARE\\Orbisal\\Vantrel\\Setup)\n");
    const std::string gone = machine_root_.Root() + "/gone";
    machine_root_.SetSetupString("Program Directory", gone);
    run = test_support::RunProgram(program, {});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "vrrestrt: the program directory " + gone + " does not exist\n");
    {
        test_support::ScopedEnv root("VANTREL_ROOT", machine_root_.Root() + "/none");
        run = test_support::RunProgram(program, {});
    }
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "vrrestrt: the machine root " + machine_root_.Root() +
                           "/none does not exist (set VANTREL_ROOT to the machine's root)\n");
    EXPECT_EQ(staged_->Trace().find("cleanup"), std::string::npos) << staged_->Trace();
}

}  // namespace
