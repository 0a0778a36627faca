// The backup file of the Backup Options dialog: its bytes, the overwrite question, Cancel, the
// pauses and the progress of a run, a restore that either replaces all four database files or
// leaves them as they were, and where the backup is taken from and goes.

#include <gtest/gtest.h>

#include <filesystem>

#include "admin/admin_strings.h"
#include "admin/database_backup_file.h"
#include "platform/fs/file_system.h"
#include "tests/admin/admin_fixture.h"
#include "tests/admin/backup_test_support.h"
#include "tests/admin/scripted_boxes.h"

namespace admin {
namespace {

namespace ui = platform::ui;
using admin_test::Bytes;
using admin_test::PutBytes;
using admin_test::RecordingProgress;
using admin_test::RunWithFakeClock;
using admin_test::ScriptedBoxes;

class BackupFileTest : public admin_test::AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        db_ = ProgramDir() + "/db";
        ASSERT_EQ(platform::fs::CreateDirectory(db_), platform::fs::Error::kSuccess);
        backup_ = ProgramDir() + "/vrbackup.bkp";
    }
    // The four database files of these sizes, in the order of the backup file.
    std::array<std::string, 4> MakeDatabase(std::array<size_t, 4> sizes, char first = 'a') {
        std::array<std::string, 4> contents;
        for (size_t i = 0; i < 4; ++i) {
            contents[i] = Bytes(sizes[i], static_cast<char>(first + i));
            PutBytes(db_ + "/" + kBackupDatabaseFiles[i], contents[i]);
        }
        return contents;
    }
    std::array<std::string, 4> Database() const {
        std::array<std::string, 4> contents;
        for (size_t i = 0; i < 4; ++i) contents[i] = test_support::ReadFile(db_ + "/" + kBackupDatabaseFiles[i]);
        return contents;
    }
    // Names in the database directory other than the four files.
    std::vector<std::string> Others() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(db_)) {
            const std::string name = entry.path().filename().string();
            bool known = false;
            for (const char* file : kBackupDatabaseFiles) known = known || name == file;
            if (!known) names.push_back(name);
        }
        return names;
    }
    BackupOutcome Backup(RecordingProgress& progress, int64_t* slept = nullptr) {
        BackupOutcome outcome{};
        const int64_t ms = RunWithFakeClock([&] { outcome = BackupDatabase(db_, backup_, progress); });
        if (slept != nullptr) *slept = ms;
        return outcome;
    }
    BackupOutcome Restore(RecordingProgress& progress) {
        BackupOutcome outcome{};
        RunWithFakeClock([&] { outcome = RestoreDatabase(db_, backup_, progress); });
        return outcome;
    }
    static std::string Text(uint32_t id, const std::string& file) {
        std::string text = LoadAdminString(id);
        text.replace(text.find("%1"), 2, file);
        return text;
    }

    std::string db_;
    std::string backup_;
};

TEST_F(BackupFileTest, four_files_become_four_length_prefixed_records) {
    const auto files = MakeDatabase({10, 0, 44, 20});
    ScriptedBoxes boxes;
    RecordingProgress progress;
    ASSERT_EQ(Backup(progress), BackupOutcome::kDone);
    const std::string expected = std::string("\x0A\0\0\0", 4) + files[0] + std::string("\0\0\0\0", 4) +
                                 std::string("\x2C\0\0\0", 4) + files[2] + std::string("\x14\0\0\0", 4) + files[3];
    const std::string written = test_support::ReadFile(backup_);
    ASSERT_EQ(written.size(), 90u);
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(progress.begun, 1);
    EXPECT_EQ(progress.ended, 1);
    EXPECT_TRUE(progress.positions.empty()) << "fewer than 100 bytes: no step";
}

TEST_F(BackupFileTest, a_run_steps_every_hundred_bytes_and_pauses_about_a_second_in_all) {
    MakeDatabase({250, 0, 450, 300});
    ScriptedBoxes boxes;
    RecordingProgress progress;
    int64_t slept = 0;
    ASSERT_EQ(Backup(progress, &slept), BackupOutcome::kDone);
    EXPECT_EQ(progress.positions, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(progress.polls, 10);
    EXPECT_EQ(slept, 1000) << "ten pauses of 100000 / 1000 ms";

    // The same files restored: the steps count the copied bytes against the backup file's size.
    RecordingProgress restoring;
    ASSERT_EQ(Restore(restoring), BackupOutcome::kDone);
    EXPECT_EQ(restoring.positions.size(), 10u);
    EXPECT_EQ(restoring.positions.back(), 1000 * 100 / 1016);

    // A short run pauses at most 200 ms a step.
    MakeDatabase({100, 100, 0, 0});
    boxes.Answer({ui::IDYES});
    RecordingProgress short_run;
    ASSERT_EQ(Backup(short_run, &slept), BackupOutcome::kDone);
    EXPECT_EQ(slept, 400);
}

TEST_F(BackupFileTest, an_existing_backup_is_overwritten_only_after_yes) {
    MakeDatabase({10, 0, 44, 20});
    PutBytes(backup_, "the older backup");
    ScriptedBoxes boxes({ui::IDNO});
    RecordingProgress progress;
    EXPECT_EQ(Backup(progress), BackupOutcome::kDeclined);
    EXPECT_EQ(test_support::ReadFile(backup_), "the older backup");
    EXPECT_EQ(progress.begun, 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "Backup file " + backup_ + " already exists. Overwrite?");
    EXPECT_EQ(boxes.Boxes()[0].buttons, 2u);

    boxes.Answer({ui::IDYES});
    EXPECT_EQ(Backup(progress), BackupOutcome::kDone);
    EXPECT_EQ(test_support::ReadFile(backup_).size(), 90u);
}

TEST_F(BackupFileTest, a_backup_that_does_not_finish_leaves_no_backup_file) {
    MakeDatabase({250, 0, 450, 300});
    ScriptedBoxes boxes;
    RecordingProgress cancelled(3);
    EXPECT_EQ(Backup(cancelled), BackupOutcome::kCancelled);
    EXPECT_FALSE(platform::fs::FileExists(backup_));
    EXPECT_EQ(cancelled.positions, (std::vector<int>{10, 20}));
    EXPECT_EQ(cancelled.ended, 1);
    EXPECT_TRUE(boxes.Texts().empty());

    // A Jet database's directory has no .VRS.
    platform::fs::DeleteFile(db_ + "/VTLDBASE.VRS");
    PutBytes(db_ + "/VTLDBASE.MDB", "jet");
    RecordingProgress progress;
    EXPECT_EQ(Backup(progress), BackupOutcome::kFailed);
    EXPECT_FALSE(platform::fs::FileExists(backup_));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], Text(kIdsCannotOpenFile, db_ + "/VTLDBASE.VRS"));
    EXPECT_EQ(boxes.Boxes()[0].icon, ui::MessageIcon::kStop);

    // A backup file that cannot be created.
    boxes.Clear();
    backup_ = ProgramDir() + "/missing/vrbackup.bkp";
    MakeDatabase({1, 1, 1, 1});
    EXPECT_EQ(Backup(progress), BackupOutcome::kFailed);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{Text(kIdsCannotCreateBackup, backup_)});
}

TEST_F(BackupFileTest, a_restore_puts_back_all_four_files_whatever_the_case_of_their_names) {
    const auto saved = MakeDatabase({250, 0, 450, 300});
    ScriptedBoxes boxes;
    RecordingProgress progress;
    ASSERT_EQ(Backup(progress), BackupOutcome::kDone);

    // The database moved on; one file is spelt in lower case, one is gone.
    MakeDatabase({20, 30, 40, 50}, 'k');
    std::filesystem::rename(db_ + "/VTLDBASE.VRC", db_ + "/vtldbase.vrc");
    platform::fs::DeleteFile(db_ + "/VTLDBASE.VRU");
    RecordingProgress restoring;
    ASSERT_EQ(Restore(restoring), BackupOutcome::kDone);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(test_support::ReadFile(db_ + "/VTLDBASE.VR"), saved[0]);
    EXPECT_EQ(test_support::ReadFile(db_ + "/vtldbase.vrc"), saved[1]);
    EXPECT_EQ(test_support::ReadFile(db_ + "/VTLDBASE.VRS"), saved[2]);
    EXPECT_EQ(test_support::ReadFile(db_ + "/VTLDBASE.VRU"), saved[3]);
    EXPECT_EQ(Others(), std::vector<std::string>{"vtldbase.vrc"}) << "no second spelling, no temporary file";
    EXPECT_EQ(restoring.begun, 1);
    EXPECT_EQ(restoring.ended, 1);
}

TEST_F(BackupFileTest, a_restore_that_does_not_finish_leaves_the_database_as_it_was) {
    MakeDatabase({10, 0, 44, 20});
    ScriptedBoxes boxes;
    RecordingProgress progress;
    ASSERT_EQ(Backup(progress), BackupOutcome::kDone);
    const std::string whole = test_support::ReadFile(backup_);
    const auto current = MakeDatabase({7, 8, 9, 10}, 'q');

    // Cut inside the third record's length, before its bytes (the restored bytes and the length
    // pass the size check, the bytes run out), and inside the fourth length.
    const struct {
        size_t size;
        uint32_t message;
        const std::string& file;
    } cuts[] = {{0, kIdsBackupCorrupted, backup_},  {3, kIdsBackupCorrupted, backup_},
                {20, kIdsBackupCorrupted, backup_}, {50, kIdsBackupCorrupted, backup_},
                {60, kIdsErrorReading, backup_},    {70, kIdsBackupCorrupted, backup_},
                {89, kIdsErrorReading, backup_}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.size);
        PutBytes(backup_, whole.substr(0, cut.size));
        boxes.Clear();
        RecordingProgress restoring;
        EXPECT_EQ(Restore(restoring), BackupOutcome::kFailed);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{Text(cut.message, cut.file)});
        EXPECT_EQ(Database(), current);
        EXPECT_TRUE(Others().empty());
        EXPECT_EQ(restoring.ended, 1);
    }

    // Cancel in the third file.
    MakeDatabase({250, 0, 450, 300});
    boxes.Answer({ui::IDYES});
    ASSERT_EQ(Backup(progress), BackupOutcome::kDone);
    const auto newer = MakeDatabase({7, 8, 9, 10}, 'q');
    boxes.Clear();
    RecordingProgress cancelled(5);
    EXPECT_EQ(Restore(cancelled), BackupOutcome::kCancelled);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(Database(), newer);
    EXPECT_TRUE(Others().empty());

    // No backup file at all.
    platform::fs::DeleteFile(backup_);
    EXPECT_EQ(Restore(cancelled), BackupOutcome::kFailed);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{Text(kIdsCannotOpenBackup, backup_)});
    EXPECT_EQ(Database(), newer);
}

TEST_F(BackupFileTest, the_locations_default_to_the_program_directory_and_lose_a_final_separator) {
    platform::profile::Profile profile(ProgramDir() + "/vradmin.ini");
    BackupLocations locations = ReadBackupLocations(profile, ProgramDir());
    EXPECT_EQ(locations.database_dir, ProgramDir());
    EXPECT_EQ(locations.backup_file, ProgramDir() + "/vrbackup.bkp");

    for (const char* typed : {"/srv/vantrel/db/", "/srv/vantrel/db\\", "/srv/vantrel/db"}) {
        SCOPED_TRACE(typed);
        locations.database_dir = typed;
        locations.backup_file = "/backups/monday.bkp";
        ASSERT_EQ(WriteBackupLocations(profile, &locations), platform::fs::Error::kSuccess);
        EXPECT_EQ(locations.database_dir, "/srv/vantrel/db");
        EXPECT_EQ(profile.GetString("Options", "DatabaseDir"), "/srv/vantrel/db");
        const BackupLocations read = ReadBackupLocations(profile, ProgramDir());
        EXPECT_EQ(read.database_dir, "/srv/vantrel/db");
        EXPECT_EQ(read.backup_file, "/backups/monday.bkp");
    }
    ASSERT_EQ(profile.WriteString("Options", "BackupFile", ""), platform::fs::Error::kSuccess);
    EXPECT_EQ(ReadBackupLocations(profile, ProgramDir()).backup_file, "/srv/vantrel/db/vrbackup.bkp");
}

TEST(ProgressPercentTextTest, shows_the_share_of_the_range_with_100_kept_and_more_wrapped) {
    const struct {
        int position, lower, upper;
        const char* text;
    } cases[] = {{0, 0, 100, "0%"},   {37, 0, 100, "37%"}, {100, 0, 100, "100%"},
                 {150, 0, 100, "50%"}, {200, 0, 100, "0%"}, {15, 10, 20, "50%"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ProgressPercentText(c.position, c.lower, c.upper), c.text) << c.position;
    }
}

}  // namespace
}  // namespace admin
