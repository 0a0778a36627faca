// A restore while another process holds a database file as the engine does: nothing is replaced.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "admin/admin_strings.h"
#include "admin/database_backup_file.h"
#include "platform/fs/file.h"
#include "platform/fs/file_system.h"
#include "tests/admin/admin_fixture.h"
#include "tests/admin/backup_test_support.h"
#include "tests/admin/scripted_boxes.h"

namespace admin {
namespace {

// Holds `path` open for reading and writing, shared for both, as the engine holds its statistics
// file, until it is killed.
pid_t HoldAsTheEngine(const std::string& path, const std::string& ready) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    platform::fs::File file;
    if (file.Open(path, platform::fs::Access::kReadWrite, platform::fs::Share::kReadWrite,
                  platform::fs::Disposition::kOpenExisting) != platform::fs::Error::kSuccess) {
        ::_exit(1);
    }
    std::ofstream(ready) << "1";
    for (;;) ::pause();
}

class RestoreUnderEngineTest : public admin_test::AdminTest {
protected:
    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        AdminTest::TearDown();
    }
    pid_t pid_ = 0;
};

TEST_F(RestoreUnderEngineTest, a_database_file_the_engine_holds_is_not_replaced_nor_any_other) {
    const std::string db = ProgramDir();
    const std::string backup = ProgramDir() + "/vrbackup.bkp";
    for (size_t i = 0; i < 4; ++i) admin_test::PutBytes(db + "/" + kBackupDatabaseFiles[i], admin_test::Bytes(30, 'a'));
    admin_test::ScriptedBoxes boxes;
    admin_test::RecordingProgress progress;
    BackupOutcome outcome{};
    admin_test::RunWithFakeClock([&] { outcome = BackupDatabase(db, backup, progress); });
    ASSERT_EQ(outcome, BackupOutcome::kDone);
    for (size_t i = 0; i < 4; ++i) admin_test::PutBytes(db + "/" + kBackupDatabaseFiles[i], "newer");

    const std::string ready = machine_root_.Root() + "/held";
    pid_ = HoldAsTheEngine(db + "/VTLDBASE.VR", ready);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!platform::fs::FileExists(ready) && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_TRUE(platform::fs::FileExists(ready));

    admin_test::RunWithFakeClock([&] { outcome = RestoreDatabase(db, backup, progress); });
    EXPECT_EQ(outcome, BackupOutcome::kFailed);
    std::string text = LoadAdminString(kIdsErrorCreatingFile);
    text.replace(text.find("%1"), 2, db + "/VTLDBASE.VR");
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{text});
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(test_support::ReadFile(db + "/" + kBackupDatabaseFiles[i]), "newer") << kBackupDatabaseFiles[i];
    }
    for (const auto& entry : std::filesystem::directory_iterator(db)) {
        EXPECT_NE(entry.path().extension(), ".TMP") << "a temporary file left behind";
    }

    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
    boxes.Clear();
    admin_test::RunWithFakeClock([&] { outcome = RestoreDatabase(db, backup, progress); });
    EXPECT_EQ(outcome, BackupOutcome::kDone);
    EXPECT_EQ(test_support::ReadFile(db + "/VTLDBASE.VR"), admin_test::Bytes(30, 'a'));
    EXPECT_TRUE(boxes.Texts().empty());
}

}  // namespace
}  // namespace admin
