// The reset as the restart program runs it in-process: dated copies and the Jet store emptied,
// the legacy files, a merge service's folder and its busy and refused cases, the backups that
// must be whole before anything is cut, and the versions it reads from the Setup key.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/net/messenger_mailslot.h"
#include "tests/restart/restart_database_fixture.h"
#include "tests/restart/restart_fixture.h"

namespace {

using dblib_test::Header;
using dblib_test::Rec;
using dblib_test::Record24;
using restart_test::MainFile52;
using restart_test::Rows;
using restart_test::WriteBytes;
namespace fsys = std::filesystem;

// The date of the fake clock's start in the test's time zone.
constexpr char kStem[] = "261218";

class RestartResetTest : public restart_test::RestartTest {
protected:
    // Runs the program with a service that is stopped already; it must be started again.
    int RunStopped() {
        restart_test::FakeMonitorService service = restart_test::StoppedService();
        const int code = Run(service);
        EXPECT_EQ(service.starts, 1);
        return code;
    }
    std::string Read(const std::string& path) const { return test_support::ReadFile(path); }
    std::string Mdb() const { return ProgramFile("VTLDBASE.MDB"); }
    std::string Main() const { return Read(ProgramFile("VTLDBASE.VR")); }
    bool LogHas(const std::string& line) const {
        return Log().find(":" + line + "\n") != std::string::npos;
    }
};

class RestartJetTest : public RestartResetTest {
protected:
    void SetUp() override {
        if (dao_test::Sqlite3Tool().empty()) GTEST_SKIP() << "the sqlite3 tool is not installed";
        RestartResetTest::SetUp();
        SetVersion(dblib::kJetDatabase, 4);
    }
    // The Jet database is whole: three accesses, both sites, the machine and the user.
    void ExpectUntouched() const {
        EXPECT_EQ(Main(), MainFile52());
        EXPECT_EQ(Rows(Mdb(), "AccessLog"), 3);
        EXPECT_EQ(Rows(Mdb(), "RemoteID"), 2);
    }
};

TEST_F(RestartJetTest, copy_backup_makes_dated_copies_then_cuts_the_main_file_and_empties_log_and_sites) {
    SetDatabaseSetting("BackupBeforeReset", "1");
    restart_test::MakeJetDatabase(ProgramDir(), 3, MainFile52());
    ASSERT_EQ(RunStopped(), 0);

    const std::string backup = ProgramDir() + "/Backup/";
    EXPECT_EQ(Read(backup + kStem + ".VR"), MainFile52());
    EXPECT_EQ(Rows(backup + kStem + ".MDB", "AccessLog"), 3);
    EXPECT_EQ(Main(), Header("04", 52));
    EXPECT_EQ(Rows(Mdb(), "AccessLog"), 0);
    EXPECT_EQ(Rows(Mdb(), "RemoteID"), 0);
    EXPECT_EQ(Rows(Mdb(), "MachineID"), 1);
    EXPECT_EQ(Rows(Mdb(), "UserID"), 1);
    EXPECT_TRUE(LogHas("Copying " + ProgramDir() + "/VTLDBASE.VR")) << Log();
    EXPECT_TRUE(LogHas("Copied to " + backup + kStem + ".VR")) << Log();
    EXPECT_TRUE(LogHas("Copying " + ProgramDir() + "/VTLDBASE.MDB")) << Log();
    EXPECT_TRUE(LogHas("Copied to " + backup + kStem + ".MDB")) << Log();
    EXPECT_TRUE(LogHas("Resetting " + ProgramDir() + "/VTLDBASE.MDB")) << Log();

    // A second reset on the same day replaces the copies.
    {
        dblib::VTLJetDatabase database(dblib_test::JetVersion(4), false);
        ASSERT_TRUE(database.Open(ProgramDir(), "VTLDBASE"));
        ASSERT_TRUE(database.WriteAccessLog(dblib_test::MakeAccess(1, 1, 5000, 0x00010001,
                                                                   0x80000001, 1, 0, "http://c/", "s")));
        database.SetDiscardChanges(true);
    }
    WriteBytes(ProgramFile("VTLDBASE.VR"), MainFile52(7));
    ASSERT_EQ(RunStopped(), 0);
    EXPECT_EQ(Read(backup + kStem + ".VR"), MainFile52(7));
    EXPECT_EQ(Rows(backup + kStem + ".MDB", "AccessLog"), 1);
    EXPECT_EQ(Rows(Mdb(), "AccessLog"), 0);
}

TEST_F(RestartJetTest, merge_service_folder_two_levels_deep_gets_the_copies_and_the_stamp) {
    const std::string computer = platform::net::ComputerName();
    if (computer.empty()) GTEST_SKIP() << "this machine has no host name";
    SetDatabaseSetting("BackupBeforeReset", "1");
    SetDatabaseSetting("BackupDirectory", ProgramDir() + "\\Merge");
    fsys::create_directory(ProgramFile("Merge"));
    const std::string control = "[Main]\r\nRunning=1\r\n[" + computer +
                                "]\r\nPath=site\\monitor1\r\nMerging=0\r\n";
    WriteBytes(ProgramFile("Merge/dbmerge.cfg"), control);
    restart_test::MakeJetDatabase(ProgramDir(), 3, MainFile52());
    ASSERT_EQ(RunStopped(), 0);

    const std::string folder = ProgramDir() + "/Merge/site/monitor1/";
    EXPECT_EQ(Read(folder + "VTLDBASE.VR"), MainFile52());
    EXPECT_EQ(Rows(folder + "VTLDBASE.MDB", "AccessLog"), 3);
    EXPECT_FALSE(fsys::exists(ProgramDir() + "/Merge/" + kStem + ".VR"));
    EXPECT_EQ(Read(ProgramFile("Merge/dbmerge.cfg")),
              control + "\r\n[Merge]\r\n" + computer + "=10:08:07 12/18/2026\r\n");
    EXPECT_EQ(Main(), Header("04", 52));
    EXPECT_EQ(Rows(Mdb(), "AccessLog"), 0);
}

TEST_F(RestartJetTest, a_busy_or_refused_merge_service_changes_nothing) {
    const std::string computer = platform::net::ComputerName();
    if (computer.empty()) GTEST_SKIP() << "this machine has no host name";
    SetDatabaseSetting("BackupBeforeReset", "1");
    restart_test::MakeJetDatabase(ProgramDir(), 3, MainFile52());
    fsys::create_directory(ProgramFile("Backup"));

    // Merging stays 1 for 30 waits of 5 seconds.
    WriteBytes(ProgramFile("Backup/dbmerge.cfg"), "[" + computer + "]\nPath=here\nMerging=1\n");
    const int64_t begin = ElapsedMs();
    EXPECT_EQ(RunStopped(), 1);
    EXPECT_GE(ElapsedMs() - begin, 150000);
    EXPECT_TRUE(LogHas("Merge service is busy, operation aborted.")) << Log();
    EXPECT_FALSE(fsys::exists(ProgramDir() + "/Backup/here/VTLDBASE.VR"));
    ExpectUntouched();

    // A Path that leads out of the backup directory.
    for (const char* path : {"../elsewhere", "/tmp/elsewhere", "a/../../elsewhere"}) {
        SCOPED_TRACE(path);
        WriteBytes(ProgramFile("Backup/dbmerge.cfg"),
                   "[" + computer + "]\nPath=" + path + "\nMerging=0\n");
        EXPECT_EQ(RunStopped(), 1);
        EXPECT_FALSE(fsys::exists(ProgramDir() + "/elsewhere"));
        EXPECT_TRUE(LogHas("Merge service folder is outside the backup directory, operation aborted."))
            << Log();
        ExpectUntouched();
    }
    EXPECT_EQ(Read(ProgramFile("Backup/dbmerge.cfg")).find("[Merge]"), std::string::npos);
}

TEST_F(RestartJetTest, a_copy_that_fails_leaves_everything_as_it_was) {
    SetDatabaseSetting("BackupBeforeReset", "1");
    restart_test::MakeJetDatabase(ProgramDir(), 3, MainFile52());
    // The copy's name is taken by a directory, which stops root too.
    const std::string taken = ProgramDir() + "/Backup/" + kStem + ".MDB";
    fsys::create_directories(taken);
    EXPECT_EQ(RunStopped(), 1);
    ExpectUntouched();
    EXPECT_NE(Log().find(" copying to " + taken + "\n"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("Resetting"), std::string::npos) << Log();
}

TEST_F(RestartJetTest, a_store_that_cannot_be_opened_leaves_the_main_file_alone) {
    SetDatabaseSetting("BackupBeforeReset", "0");
    WriteBytes(Mdb(), std::string(4096, 'x'));
    WriteBytes(ProgramFile("VTLDBASE.VR"), MainFile52());
    EXPECT_EQ(RunStopped(), 1);
    EXPECT_EQ(Main(), MainFile52());
    EXPECT_TRUE(LogHas("Failed to open " + Mdb())) << Log();
    EXPECT_FALSE(fsys::exists(ProgramFile("Backup")));
}

// The legacy files of major 2: main file, remote sites, machines, users and the access log.
class RestartLegacyTest : public RestartResetTest {
protected:
    void SetUp() override {
        RestartResetTest::SetUp();
        SetVersion(dblib::kLegacyDatabase, 0);
        using namespace dblib_test;
        files_ = {
            {"VR", Header("00", 24) + Record24(Rec{1, 0x80000001, 1, 2, 1000, 1, 0, 0})},
            {"VRS", Scramble(IdFile(kVrsTag, 44, {RemoteEntry("a.example", 1), RemoteEntry("b", 2)}))},
            {"VRC", Scramble(IdFile(kVrcTag, 62, {MachineEntry("PC1", 1, "abcdef", 0, 1, 1)}))},
            {"VRU", Scramble(IdFile(kVruTag, 20, {UserEntry("ALICE")}))},
            {"VRX", Scramble(kLogTag + Log2(1, 2, 1000, 0x00010001, 0x80000001, 1, 0, "http://a/"))},
        };
        for (const auto& [extension, bytes] : files_) {
            WriteBytes(ProgramFile("VTLDBASE." + extension), bytes);
        }
    }
    std::map<std::string, std::string> files_;
};

TEST_F(RestartLegacyTest, copy_backup_keeps_machines_and_users_and_moves_the_access_log) {
    SetDatabaseSetting("BackupBeforeReset", "1");
    ASSERT_EQ(RunStopped(), 0);
    for (const auto& [extension, bytes] : files_) {
        EXPECT_EQ(Read(ProgramDir() + "/Backup/" + kStem + "." + extension), bytes) << extension;
    }
    EXPECT_EQ(Main(), files_["VR"].substr(0, 24));
    EXPECT_EQ(Read(ProgramFile("VTLDBASE.VRS")), files_["VRS"].substr(0, 44));
    EXPECT_EQ(Read(ProgramFile("VTLDBASE.VRC")), files_["VRC"]);
    EXPECT_EQ(Read(ProgramFile("VTLDBASE.VRU")), files_["VRU"]);
    EXPECT_FALSE(fsys::exists(ProgramFile("VTLDBASE.VRX")));
}

TEST_F(RestartLegacyTest, without_backup_no_backup_directory_is_read_or_made_and_the_log_is_deleted) {
    SetDatabaseSetting("BackupBeforeReset", "0");
    SetDatabaseSetting("BackupDirectory", ProgramDir() + "/Elsewhere");
    ASSERT_EQ(RunStopped(), 0);
    EXPECT_FALSE(fsys::exists(ProgramFile("Elsewhere")));
    EXPECT_FALSE(fsys::exists(ProgramFile("Backup")));
    EXPECT_EQ(Main(), files_["VR"].substr(0, 24));
    EXPECT_EQ(Read(ProgramFile("VTLDBASE.VRS")), files_["VRS"].substr(0, 44));
    EXPECT_FALSE(fsys::exists(ProgramFile("VTLDBASE.VRX")));
    EXPECT_EQ(Log().find("Copying"), std::string::npos) << Log();
}

TEST_F(RestartLegacyTest, a_missing_file_is_logged_and_does_not_stop_the_reset) {
    SetDatabaseSetting("BackupBeforeReset", "1");
    fsys::remove(ProgramFile("VTLDBASE.VRC"));
    ASSERT_EQ(RunStopped(), 0);
    EXPECT_TRUE(LogHas("Error 2 copying to " + ProgramDir() + "/Backup/" + kStem + ".VRC")) << Log();
    EXPECT_FALSE(fsys::exists(ProgramFile("VTLDBASE.VRX")));
    EXPECT_EQ(Main(), files_["VR"].substr(0, 24));
}

TEST_F(RestartLegacyTest, another_backup_value_makes_the_directory_and_resets_without_copies) {
    SetDatabaseSetting("BackupBeforeReset", "7");
    SetDatabaseSetting("BackupDirectory", ProgramDir() + "/Made/Here");
    ASSERT_EQ(RunStopped(), 0);
    EXPECT_TRUE(fsys::is_directory(ProgramFile("Made/Here")));
    EXPECT_TRUE(fsys::is_empty(ProgramFile("Made/Here")));
    EXPECT_FALSE(fsys::exists(ProgramFile("VTLDBASE.VRX")));
}

TEST_F(RestartResetTest, the_main_file_keeps_the_header_its_own_sub_version_gives) {
    SetDatabaseSetting("BackupBeforeReset", "0");
    // A missing version reads as 2 of sub-version 0, and yet a 52-byte header stays whole.
    WriteBytes(ProgramFile("VTLDBASE.VR"), MainFile52());
    ASSERT_EQ(RunStopped(), 0);
    EXPECT_EQ(Main(), Header("04", 52));

    // A major without a reset of its own: only the main file is cut.
    SetVersion(4, 0);
    WriteBytes(ProgramFile("VTLDBASE.VR"), Header("00", 24) + Record24(Rec{1, 2, 3, 4, 5, 6, 7, 0}));
    ASSERT_EQ(RunStopped(), 0);
    EXPECT_EQ(Main(), Header("00", 24));
    EXPECT_TRUE(LogHas("Version 4 not support database reset")) << Log();
}

TEST_F(RestartResetTest, registry_failures_end_the_reset_before_anything_changes) {
    SetDatabaseSetting("BackupBeforeReset", "1");
    WriteBytes(ProgramFile("VTLDBASE.VR"), MainFile52());
    machine_root_.SetSetupDword("Program Directory", 5);
    EXPECT_EQ(RunStopped(), 1);
    EXPECT_TRUE(LogHas("Error reading registry")) << Log();

    ASSERT_EQ(platform::registry::Key::Delete(platform::registry::kSetupKey),
              platform::fs::Error::kSuccess);
    EXPECT_EQ(RunStopped(), 1);
    EXPECT_TRUE(LogHas("main line 148 " + platform::fs::ErrorText(2))) << Log();
    EXPECT_TRUE(LogHas("Failed to read registry")) << Log();
    EXPECT_EQ(Main(), MainFile52());
    EXPECT_FALSE(fsys::exists(ProgramFile("Backup")));
}

}  // namespace
