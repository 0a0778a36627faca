// dbmerge.cfg, the control file of an outside merge service, as this system reads and stamps it.

#include <gtest/gtest.h>

#include <ctime>

#include "dblib/merge_control_file.h"
#include "tests/support/temp_dir.h"

namespace dblib_test {
namespace {

using namespace dblib;

TEST(MergeControlFile, ReadsTheServiceAndMachineState) {
    test_support::TempDir backup("vtl-backup");
    EXPECT_FALSE(MergeServiceRunning(backup.Path()));
    EXPECT_FALSE(MachineBeingMerged(backup.Path(), "MONITOR1"));
    EXPECT_EQ(MachineBackupFolder(backup.Path(), "MONITOR1"), backup.Path() + "/MONITOR1");

    backup.WriteFile("dbmerge.cfg",
                     "[Main]\nRunning=1\n[monitor1]\nPath=site\\first\nMerging=1\n"
                     "[MONITOR2]\nMerging=0\n");
    EXPECT_TRUE(MergeServiceRunning(backup.Path()));
    EXPECT_TRUE(MachineBeingMerged(backup.Path(), "MONITOR1"));
    EXPECT_FALSE(MachineBeingMerged(backup.Path(), "MONITOR2"));
    EXPECT_EQ(MachineBackupFolder(backup.Path(), "MONITOR1"), backup.Path() + "/site/first");
    EXPECT_EQ(MachineBackupFolder(backup.Path(), "MONITOR2"), backup.Path() + "/MONITOR2");
}

TEST(MergeControlFile, APathLeadingOutsideTheBackupDirectoryGivesNone) {
    test_support::TempDir backup("vtl-backup");
    for (const char* path : {"..", "..\\other", "a/../../b", "/etc", "\\\\server\\share", "C:\\x"}) {
        backup.WriteFile("dbmerge.cfg", std::string("[M]\nPath=") + path + "\n");
        EXPECT_EQ(MachineBackupFolder(backup.Path(), "M"), std::nullopt) << path;
    }
    backup.WriteFile("dbmerge.cfg", "[M]\nPath=a..b\n");
    EXPECT_EQ(MachineBackupFolder(backup.Path(), "M"), backup.Path() + "/a..b");
}

TEST(MergeControlFile, StampsTheLastBackupTime) {
    test_support::TempDir backup("vtl-backup");
    std::tm t{};
    t.tm_hour = 7;
    t.tm_min = 5;
    t.tm_sec = 9;
    t.tm_mon = 0;
    t.tm_mday = 31;
    t.tm_year = 2026 - 1900;
    EXPECT_EQ(LastBackupText(t), "07:05:09 1/31/2026");
    ASSERT_TRUE(StampLastBackup(backup.Path(), "MONITOR1", t));
    EXPECT_EQ(test_support::ReadFile(backup.Join("dbmerge.cfg")),
              "[Merge]\r\nMONITOR1=07:05:09 1/31/2026\r\n");
}

}  // namespace
}  // namespace dblib_test
