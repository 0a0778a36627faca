// Who may read the files the monitor makes, under the umask 022 that most accounts start with
// (the programs set 027 themselves; these files must not depend on it): the logs, the databases,
// the statistics file with the administrator's digest, the settings and password files, the
// temporary files are their owner's alone, the folders open to their owner alone, and a backup
// keeps the mode of what it copies.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dblib/vtldbase_schema.h"
#include "engine/core/engine_log.h"
#include "engine/core/temp_directory.h"
#include "engine/storage/engine_database.h"
#include "include/password/group_password_file.h"
#include "platform/fs/file_system.h"
#include "platform/profile/profile.h"
#include "platform/registry/registry.h"
#include "restart/database_backup.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace engine_test {
namespace {

class CreatedFileModesTest : public test_support::MachineRootTest {
protected:
    void SetUp() override { previous_umask_ = ::umask(022); }
    void TearDown() override {
        ::umask(previous_umask_);
        engine::SetEngineLogPath("");
    }

    static unsigned ModeOf(const std::string& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) return 0;
        return info.st_mode & 07777;
    }

    std::string Program(const std::string& name) const { return machine_root_.ProgramDir() + "/" + name; }

    mode_t previous_umask_ = 0;
    test_support::ScopedCurrentDirectory in_program_directory_{machine_root_.ProgramDir()};
};

TEST_F(CreatedFileModesTest, made_by_the_programs_for_their_owner_alone) {
    engine::SetEngineLogPath(Program("vtldata.log"));
    engine::WriteLog("VTLDATA startup");

    ASSERT_EQ(dblib::CreateDatabase(Program("VTLDBASE.MDB")), platform::dao::kOk);

    {
        engine::EngineDatabase database;
        ASSERT_EQ(database.OpenStatsFile(Program("VTLDBASE.VR"), "secret", false),
                  engine::StatsFileOpen::kOpen);
        database.CloseStatsFile();
    }

    platform::profile::Profile settings(machine_root_.SettingsFile());
    ASSERT_EQ(settings.WriteString("Database", "Password", "scrambled"), platform::fs::Error::kSuccess);
    ASSERT_EQ(password::SetGroupPassword(0x7FFF0002, 1, 2), password::kPasswordOk);
    platform::registry::Key setup;
    ASSERT_EQ(platform::registry::Key::Open(platform::registry::kSetupKey, &setup),
              platform::fs::Error::kSuccess);
    ASSERT_EQ(setup.SetDword("Database Version", 3), platform::fs::Error::kSuccess);

    ASSERT_TRUE(engine::MakeEngineTempDirectory());
    std::string temp_file;
    ASSERT_EQ(platform::fs::CreateTempFile(engine::EngineTempDirectory(), "vtl", &temp_file),
              platform::fs::Error::kSuccess);
    ASSERT_EQ(platform::fs::CreateDirectory(Program("Reports")), platform::fs::Error::kSuccess);

    // The restart program's backup: the statistics file as the administrator left it readable by
    // the monitor's group, the database as it was made.
    ASSERT_EQ(::chmod(Program("VTLDBASE.VR").c_str(), 0640), 0);
    ASSERT_EQ(platform::fs::CreateDirectory(Program("Backup")), platform::fs::Error::kSuccess);
    ASSERT_TRUE(restart::CopyBackupFile(Program("VTLDBASE.VR"), Program("Backup/010101.VR")));
    ASSERT_TRUE(restart::CopyBackupFile(Program("VTLDBASE.MDB"), Program("Backup/010101.MDB")));

    struct Case {
        const char* what;
        std::string path;
        unsigned mode;
    };
    const std::vector<Case> cases = {
        {"the engine's log", Program("vtldata.log"), 0600},
        {"the access-log database", Program("VTLDBASE.MDB"), 0600},
        {"the statistics file", Program("VTLDBASE.VR"), 0640},  // as chmod set it
        {"the settings file", machine_root_.SettingsFile(), 0600},
        {"the settings file's lock", Program(".vtldata.ini.lock"), 0600},
        {"the group password file", Program("vtldbase.vrt"), 0600},
        {"the registry", machine_root_.RegistryFile(), 0600},
        {"the engine's temporary directory", engine::EngineTempDirectory(), 0700},
        {"a temporary file", temp_file, 0600},
        {"a folder", Program("Reports"), 0700},
        {"the statistics file's backup", Program("Backup/010101.VR"), 0640},
        {"the database's backup", Program("Backup/010101.MDB"), 0600},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModeOf(c.path), c.mode) << c.what << " " << c.path << " " << std::oct
                                          << ModeOf(c.path);
    }
}

TEST_F(CreatedFileModesTest, a_new_statistics_file_holds_its_digest_for_its_owner_alone) {
    engine::EngineDatabase database;
    ASSERT_EQ(database.OpenStatsFile(Program("VTLDBASE.VR"), "secret", false),
              engine::StatsFileOpen::kOpen);
    database.CloseStatsFile();
    EXPECT_EQ(ModeOf(Program("VTLDBASE.VR")), 0600u);
    ASSERT_TRUE(restart::CopyBackupFile(Program("VTLDBASE.VR"), Program("copy.VR")));
    EXPECT_EQ(ModeOf(Program("copy.VR")), 0600u);
}

}  // namespace
}  // namespace engine_test
