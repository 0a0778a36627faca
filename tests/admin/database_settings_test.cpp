// The Database Backup and Reset dialog's logic (opening, the enabling rule, "...", OK and what is
// written after it, read back as the restart program reads it), the merge service probe, and the
// Oracle Login dialog's logic (the scrambled password, the file's mode, refusals).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <fstream>
#include <optional>
#include <string>

#include "admin/admin_strings.h"
#include "admin/database_reset_model.h"
#include "admin/database_reset_settings.h"
#include "admin/oracle_login.h"
#include "admin/rating_update_settings.h"
#include "dblib/oracle_settings.h"
#include "include/password/scramble_text.h"
#include "platform/fs/file_system.h"
#include "restart/monitor_service/backup_settings.h"
#include "tests/admin/admin_fixture.h"
#include "tests/admin/scripted_boxes.h"

namespace admin {
namespace {

namespace ui = platform::ui;
using admin_test::ScriptedBoxes;

constexpr int64_t kResetTestNow = 1797584887;

void PutProbeFile(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}
constexpr uint32_t kLegacyVersion = 0x40002;
constexpr uint32_t kOracleVersion = 0x40005;

class DatabaseSettingsTest : public admin_test::AdminTest {
protected:
    // A backup directory holding a merge control file (running or not), or none.
    std::string BackupDir(const std::string& name, std::optional<int> running, const char* file = "dbmerge.cfg") {
        const std::string dir = ProgramDir() + "/" + name;
        platform::fs::CreateDirectory(dir);
        if (running) PutProbeFile(dir + "/" + file, "[Main]\nRunning=" + std::to_string(*running) + "\n");
        return dir;
    }
    DatabaseResetModel Opened(uint32_t version = kLegacyVersion) {
        DatabaseResetModel model;
        model.Open(ReadDatabaseResetSettings(kEngineSettingsFile, ProgramDir()), version);
        return model;
    }
    // What OK writes, as the command does it.
    bool OkAndWrite(DatabaseResetModel& model) {
        const DatabaseResetSettings before = ReadDatabaseResetSettings(kEngineSettingsFile, ProgramDir());
        if (!model.Ok()) return false;
        return ReportDatabaseSettingsWrite(WriteDatabaseResetSettings(before, model.Result(), kResetTestNow, kEngineSettingsFile),
                                           kEngineSettingsFile);
    }
    std::string Key(const char* key) const { return machine_root_.Settings().GetString("Database", key, "<missing>"); }
};

TEST_F(DatabaseSettingsTest, a_weekday_mask_opens_as_every_with_its_days_and_no_day_left_writes_never) {
    machine_root_.WriteSettings("[Database]\nResetInterval=393216\nLastReset=5\n");  // 0x60000
    ScriptedBoxes boxes;
    DatabaseResetModel model = Opened();
    EXPECT_EQ(model.reset_choice, kResetEvery);
    EXPECT_EQ(model.weekday_checks, (std::array<int, 7>{1, 1, 0, 0, 0, 0, 0})) << "Sunday and Monday";
    EXPECT_TRUE(model.weekdays_enabled);
    EXPECT_EQ(model.backup_choice, kBackupCopy);
    EXPECT_EQ(model.destination, ProgramDir() + "\\Backup") << "the restart program's default";

    model.weekday_checks = {0, 1, 0, 0, 0, 0, 2};  // a third state counts as checked
    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(model.Result().reset_interval, kResetMonday | kResetSaturday);

    model.weekday_checks = {};
    ASSERT_TRUE(OkAndWrite(model));
    EXPECT_EQ(Key("ResetInterval"), "0");
    EXPECT_EQ(Key("LastReset"), "5");
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(DatabaseSettingsTest, what_ok_writes_depends_on_the_interval_and_last_reset) {
    const struct {
        const char* name;
        const char* settings;
        int choice;
        const char* interval;
        const char* last_reset;
    } cases[] = {
        {"never to weekly starts the interval", "[Database]\n", kResetWeekly, "2", "1797584887"},
        {"a last reset of 0 counts as none", "[Database]\nResetInterval=0\nLastReset=0\n", kResetWeekly, "2",
         "1797584887"},
        {"a running interval keeps its start", "[Database]\nResetInterval=1\nLastReset=77\n", kResetWeekly, "2", "77"},
        {"back to never", "[Database]\nResetInterval=3\nLastReset=0\n", kResetNever, "0", "0"},
        {"an unchanged interval writes neither", "[Database]\n", kResetNever, "<missing>", "<missing>"},
        {"unchanged daily", "[Database]\nResetInterval=1\n", kResetDaily, "1", "<missing>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine_root_.WriteSettings(c.settings);
        DatabaseResetModel model = Opened();
        model.reset_choice = c.choice;
        model.ResetChoiceClicked();
        ASSERT_TRUE(OkAndWrite(model));
        EXPECT_EQ(Key("ResetInterval"), c.interval);
        EXPECT_EQ(Key("LastReset"), c.last_reset);
        // Written on every OK, whatever the interval did.
        EXPECT_EQ(Key("BackupBeforeReset"), "1");
        EXPECT_EQ(Key("BackupDirectory"), ProgramDir() + "\\Backup");
    }
}

TEST_F(DatabaseSettingsTest, the_enabling_rule_follows_the_reset_and_backup_choices) {
    machine_root_.WriteSettings("[Database]\nResetInterval=0\n");
    DatabaseResetModel model = Opened();
    EXPECT_FALSE(model.no_backup_enabled);
    EXPECT_FALSE(model.backup_enabled);
    EXPECT_FALSE(model.destination_enabled);
    EXPECT_FALSE(model.weekdays_enabled);

    model.reset_choice = kResetMonthly;
    model.ResetChoiceClicked();
    EXPECT_TRUE(model.no_backup_enabled);
    EXPECT_TRUE(model.backup_enabled);
    EXPECT_TRUE(model.destination_enabled);
    EXPECT_FALSE(model.weekdays_enabled);

    model.backup_choice = kBackupNone;
    model.BackupChoiceClicked();
    EXPECT_FALSE(model.destination_enabled);
    model.backup_choice = kBackupCopy;
    model.BackupChoiceClicked();
    EXPECT_TRUE(model.destination_enabled);

    model.reset_choice = kResetEvery;
    model.ResetChoiceClicked();
    EXPECT_TRUE(model.weekdays_enabled);
}

TEST_F(DatabaseSettingsTest, an_oracle_database_opens_without_backup_and_writes_none) {
    machine_root_.WriteSettings("[Database]\nResetInterval=2\nBackupBeforeReset=1\nBackupDirectory=/srv/backup\n");
    DatabaseResetModel model = Opened(kOracleVersion);
    EXPECT_TRUE(model.oracle());
    EXPECT_EQ(model.backup_choice, kBackupNone);
    EXPECT_TRUE(model.no_backup_enabled);
    EXPECT_FALSE(model.backup_enabled);
    EXPECT_FALSE(model.destination_enabled);
    // A click of a reset choice keeps them so.
    model.reset_choice = kResetDaily;
    model.ResetChoiceClicked();
    EXPECT_FALSE(model.backup_enabled);
    EXPECT_FALSE(model.destination_enabled);
    ASSERT_TRUE(OkAndWrite(model));
    EXPECT_EQ(Key("BackupBeforeReset"), "0");
    EXPECT_EQ(Key("BackupDirectory"), "/srv/backup");
}

TEST_F(DatabaseSettingsTest, the_hidden_merge_choice_and_the_directory_round_trip_through_the_restart_programs_readers) {
    const std::string dir = BackupDir("merged", std::nullopt);
    machine_root_.WriteSettings("[Database]\nResetInterval=5\nBackupBeforeReset=2\nBackupDirectory=" + dir + "\n");
    DatabaseResetModel model = Opened();
    EXPECT_EQ(model.reset_choice, kResetQuarterly);
    EXPECT_EQ(model.backup_choice, kBackupMerge);
    EXPECT_EQ(model.confirmed_directory(), dir);
    ASSERT_TRUE(OkAndWrite(model));
    EXPECT_EQ(restart::ReadBackupMode(kEngineSettingsFile), restart::kMergeBackup);
    EXPECT_EQ(restart::ReadBackupDirectory(kEngineSettingsFile, ProgramDir()), dir);

    model = Opened();
    model.backup_choice = kBackupCopy;
    model.destination = "/mnt/share/vantrel backups";
    ASSERT_TRUE(OkAndWrite(model));
    EXPECT_EQ(restart::ReadBackupMode(kEngineSettingsFile), restart::kCopyBackup);
    EXPECT_EQ(restart::ReadBackupDirectory(kEngineSettingsFile, ProgramDir()), "/mnt/share/vantrel backups");
    EXPECT_EQ(Key("ResetInterval"), "5");
}

TEST_F(DatabaseSettingsTest, an_empty_destination_is_refused_while_a_backup_is_chosen) {
    machine_root_.WriteSettings("[Database]\nResetInterval=1\nBackupDirectory=/srv/backup\n");
    ScriptedBoxes boxes;
    DatabaseResetModel model = Opened();
    model.destination.clear();
    EXPECT_FALSE(model.Ok());
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{LoadAdminString(kIdsSelectBackupDirectoryFirst)});
    // Without a backup the destination does not matter.
    model.backup_choice = kBackupNone;
    EXPECT_TRUE(model.Ok());
}

TEST_F(DatabaseSettingsTest, the_probe_finds_the_control_file_in_any_case_and_reads_whether_its_service_runs) {
    EXPECT_EQ(DbMergeProbe(""), kNoMergeService);
    EXPECT_EQ(DbMergeProbe(BackupDir("plain", std::nullopt)), kNoMergeService);
    EXPECT_EQ(DbMergeProbe(BackupDir("stopped", 0)), kMergeServiceStopped);
    EXPECT_EQ(DbMergeProbe(BackupDir("running", 1)), kMergeServiceRunning);
    EXPECT_EQ(DbMergeProbe(BackupDir("upper", 3, "DBMERGE.CFG")), kMergeServiceRunning);
    EXPECT_EQ(DbMergeProbe(ProgramDir() + "/running/"), kMergeServiceRunning) << "no second separator";
    EXPECT_EQ(DbMergeProbe(BackupDir("nokey", 0) + "\\"), kMergeServiceStopped);

    // A path with no room for the name counts as none, even where the file is there.
    std::string deep = ProgramDir();
    while (deep.size() + std::string("/dbmerge.cfg").size() <= 255) {
        deep += "/d";
        platform::fs::CreateDirectory(deep);
    }
    PutProbeFile(deep + "/dbmerge.cfg", "[Main]\nRunning=1\n");
    EXPECT_EQ(DbMergeProbe(deep), kNoMergeService);
}

TEST_F(DatabaseSettingsTest, choosing_a_folder_asks_about_its_merge_service_and_says_what_to_do) {
    machine_root_.WriteSettings("[Database]\nResetInterval=1\nBackupDirectory=/srv/old\n");
    const std::string yes = LoadAdminString(kIdsServiceAccountAccess);
    const struct {
        const char* name;
        std::optional<int> running;
        int answer;
        std::vector<uint32_t> shown;
        bool taken;
    } cases[] = {
        {"no control file", std::nullopt, ui::IDYES, {kIdsServiceAccountAccess}, true},
        {"stopped, Yes", 0, ui::IDYES, {kIdsMergeServiceNotRunning, kIdsStartMergeService, kIdsServiceAccountAccess},
         true},
        {"running, Yes", 1, ui::IDYES, {kIdsMergeServiceRunning, kIdsServiceAccountAccess}, true},
        {"stopped, No", 0, ui::IDNO,
         {kIdsMergeServiceNotRunning, kIdsSelectBackupDirectoryFirst, kIdsServiceAccountAccess}, false},
        {"running, No", 1, ui::IDNO,
         {kIdsMergeServiceRunning, kIdsSelectBackupDirectoryFirst, kIdsServiceAccountAccess}, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = BackupDir("chosen" + std::to_string(n++), c.running);
        ScriptedBoxes boxes({c.answer});
        DatabaseResetModel model = Opened();
        model.merge_label_shown = true;
        model.Browse([&] { return std::optional<std::string>(folder); });
        std::vector<std::string> expected;
        for (const uint32_t id : c.shown) expected.push_back(LoadAdminString(id));
        EXPECT_EQ(boxes.Texts(), expected);
        EXPECT_EQ(model.destination, c.taken ? folder : "/srv/old");
        EXPECT_EQ(model.confirmed_directory(), c.taken ? folder : "/srv/old");
        EXPECT_EQ(model.merge_label_shown, c.taken && c.running.has_value());
    }
    // A browser closed without a choice changes nothing.
    ScriptedBoxes boxes;
    DatabaseResetModel model = Opened();
    model.merge_label_shown = true;
    model.Browse([] { return std::optional<std::string>(); });
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_TRUE(model.merge_label_shown);
    EXPECT_EQ(model.destination, "/srv/old");
}

TEST_F(DatabaseSettingsTest, ok_asks_again_about_a_typed_destination_with_a_merge_service) {
    machine_root_.WriteSettings("[Database]\nResetInterval=1\nBackupDirectory=/srv/old\n");
    const std::string running = BackupDir("running", 1);
    ScriptedBoxes boxes({ui::IDNO, ui::IDOK, ui::IDYES});
    DatabaseResetModel model = Opened();
    model.destination = running;
    EXPECT_FALSE(model.Ok());
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{LoadAdminString(kIdsMergeServiceRunning),
                                                       LoadAdminString(kIdsSelectBackupDirectoryFirst)}));
    EXPECT_TRUE(model.Ok()) << "Yes takes it";
    EXPECT_EQ(model.Result().backup_directory, running);
    // A destination confirmed at opening is not asked about again.
    boxes.Clear();
    machine_root_.WriteSettings("[Database]\nResetInterval=1\nBackupDirectory=" + running + "\n");
    model = Opened();
    EXPECT_TRUE(model.merge_label_shown);
    EXPECT_TRUE(model.Ok());
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(DatabaseSettingsTest, a_settings_file_that_cannot_be_written_shows_why_and_keeps_the_dialog_open) {
    ASSERT_EQ(platform::fs::CreateDirectory(machine_root_.SettingsFile()), platform::fs::Error::kSuccess);
    ScriptedBoxes boxes;
    DatabaseResetModel model = Opened();
    model.reset_choice = kResetDaily;
    EXPECT_FALSE(OkAndWrite(model));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find(machine_root_.SettingsFile()), std::string::npos) << boxes.Texts()[0];
    EXPECT_EQ(boxes.Boxes()[0].icon, ui::MessageIcon::kExclamation);

    OracleLoginFields fields;
    fields.user = "vantrel";
    fields.password = fields.confirm = "s3cret";
    EXPECT_FALSE(SaveOracleLogin(fields, kEngineSettingsFile));
    EXPECT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Texts()[1].find("s3cret"), std::string::npos);
}

unsigned SettingsFileMode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST_F(DatabaseSettingsTest, oracle_login_stores_the_password_scrambled_with_the_user_name_and_closes_the_file) {
    const std::string file = machine_root_.WriteSettings("[Database]\nResetInterval=2\n");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    ScriptedBoxes boxes;
    {
        OracleLoginFields fields;
        fields.user = "vantrel";
        fields.password = fields.confirm = "Tiger-42 pass";
        fields.server = "VTLPROD";
        ASSERT_TRUE(SaveOracleLogin(fields, kEngineSettingsFile));
    }
    const std::string stored = Key("Password");
    EXPECT_EQ(stored.size(), 4 * std::string("Tiger-42 pass").size());
    EXPECT_EQ(password::UnscramblePassword("vantrel", stored.c_str()), "Tiger-42 pass");
    dblib::OracleAccount account;
    dblib::ReadOracleAccount(file, &account);
    EXPECT_EQ(account.user, "vantrel");
    EXPECT_EQ(account.password, "Tiger-42 pass");
    EXPECT_EQ(account.server, "VTLPROD");
    OracleLoginFields read;
    ReadOracleLogin(kEngineSettingsFile, &read);
    EXPECT_EQ(read.user, "vantrel");
    EXPECT_EQ(read.password, "Tiger-42 pass");
    EXPECT_EQ(read.confirm, "Tiger-42 pass");
    EXPECT_EQ(read.server, "VTLPROD");

    EXPECT_EQ(SettingsFileMode(file), 0600u);
    // Another key written later keeps the mode.
    ASSERT_EQ(machine_root_.Settings().WriteString("Database", "ResetInterval", "3"), platform::fs::Error::kSuccess);
    EXPECT_EQ(SettingsFileMode(file), 0600u);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(Log().find("Tiger"), std::string::npos);
}

TEST_F(DatabaseSettingsTest, oracle_login_without_a_user_stores_no_password_and_a_different_confirmation_nothing) {
    machine_root_.WriteSettings("[Database]\nUsername=old\nPassword=" + password::ScramblePassword("old", "pw") +
                                "\nServer=OLD\n");
    OracleLoginFields read;
    ReadOracleLogin(kEngineSettingsFile, &read);
    EXPECT_EQ(read.password, "pw");

    ScriptedBoxes boxes;
    OracleLoginFields fields;
    fields.password = "typed";
    fields.confirm = "typed";
    fields.server = "NEW";
    ASSERT_TRUE(SaveOracleLogin(fields, kEngineSettingsFile));
    EXPECT_EQ(Key("Username"), "");
    EXPECT_EQ(Key("Password"), "");
    EXPECT_EQ(Key("Server"), "NEW");
    ReadOracleLogin(kEngineSettingsFile, &read);
    EXPECT_EQ(read.password, "") << "no user name: no password shown";

    const std::string before = test_support::ReadFile(machine_root_.SettingsFile());
    fields.user = "vantrel";
    fields.confirm = "typo";
    EXPECT_FALSE(SaveOracleLogin(fields, kEngineSettingsFile));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Password entered not the same"});
    EXPECT_EQ(boxes.Boxes()[0].buttons, 1u);
    EXPECT_EQ(test_support::ReadFile(machine_root_.SettingsFile()), before);
}

}  // namespace
}  // namespace admin
