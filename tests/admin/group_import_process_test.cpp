// The group import beside a running monitor: the engine holds VTLDBASE.VR open for writing, so
// the import cannot open the database, says so with the store's path, and changes nothing.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "admin/group_import.h"
#include "dblib/database_version.h"
#include "platform/fs/file.h"
#include "tests/admin/admin_fixture.h"
#include "tests/dblib/legacy_fixture.h"

namespace admin_test {
namespace {

namespace fs = platform::fs;

class GroupImportProcessTest : public AdminTest {};

TEST_F(GroupImportProcessTest, a_monitor_holding_the_statistics_file_keeps_the_import_out) {
    using namespace dblib_test;
    machine_root_.SetSetupDword("Database Version", dblib::MakeVersionWord(dblib::kLegacyDatabase, 4));
    const std::string main_path = machine_root_.WriteProgramFile("VTLDBASE.VR", Header("04", 52));
    machine_root_.WriteProgramFile("VTLDBASE.VRS", Scramble(IdHeader(kVrsTag, 44, 1)));
    machine_root_.WriteProgramFile("VTLDBASE.VRC", Scramble(IdHeader(kVrcTag, 62, 1)));
    machine_root_.WriteProgramFile("VTLDBASE.VRU", Scramble(IdHeader(kVruTag, 20, 1)));
    machine_root_.WriteProgramFile("VTLDBASE.VRX", Scramble(kLogTag));
    const std::string settings = "[UserGroups]\r\n7fff0001=\r\n\r\n[UserGroup7fff0001]\r\nName=Sales\r\n";
    machine_root_.WriteSettings(settings);
    const std::string file = machine_root_.WriteProgramFile("groups.txt", "Group,PC Name,IP\nSales,PC-1,\nLab,PC-2,\n");

    int to_child[2];
    int from_child[2];
    ASSERT_EQ(::pipe(to_child), 0);
    ASSERT_EQ(::pipe(from_child), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // As the engine opens it.
        fs::File engine_file;
        char c = engine_file.Open(main_path, fs::Access::kReadWrite, fs::Share::kReadWrite,
                                  fs::Disposition::kOpenAlways) == fs::Error::kSuccess
                     ? 'y'
                     : 'n';
        if (::write(from_child[1], &c, 1) != 1) ::_exit(2);
        if (::read(to_child[0], &c, 1) != 1) ::_exit(3);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(from_child[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    {
        MessageBoxRecorder boxes;
        EXPECT_EQ(admin::ImportUserGroups(file, ProgramDir()).end, admin::GroupImportEnd::kCannotOpen);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, "Cannot open file " + ProgramDir() + "/VTLDBASE.VRC");
    }
    EXPECT_EQ(test_support::ReadFile(machine_root_.SettingsFile()), settings);
    EXPECT_EQ(test_support::ReadFile(main_path), Header("04", 52));

    ASSERT_EQ(::write(to_child[1], "x", 1), 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) ::close(fd);

    // Once the monitor has stopped, the same file imports.
    MessageBoxRecorder boxes;
    EXPECT_EQ(admin::ImportUserGroups(file, ProgramDir()).end, admin::GroupImportEnd::kDone);
    EXPECT_NE(test_support::ReadFile(machine_root_.SettingsFile()).find("Name=Lab"), std::string::npos);
}

}  // namespace
}  // namespace admin_test
