// The version word, the record size by sub-version, the version found from the files present,
// the program directory, the registry's database version, and the maker by version word.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dblib/database_version.h"
#include "dblib/make_database.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace dblib {
namespace {

TEST(DatabaseVersionWord, MajorInTheLowHalfSubVersionInTheHighHalf) {
    EXPECT_EQ(MakeVersionWord(3, 4), 0x00040003u);
    EXPECT_EQ(MajorVersion(0x00040005u), 5u);
    EXPECT_EQ(SubVersion(0x00040005u), 4u);
    EXPECT_EQ(MainRecordSize(4), 52u);
    for (uint32_t other : {0u, 3u, 5u, 0xFFFFu}) EXPECT_EQ(MainRecordSize(other), 24u);
}

TEST(DetectDatabaseVersion, ExistenceOfTheFilesDecidesTheMajor) {
    struct Case {
        std::vector<std::string> files;
        uint32_t major;
    } cases[] = {
        {{}, 0},
        {{"VTLDBASE.MDB", "VTLDBASE.VRS"}, 0},
        {{"VTLDBASE.VR"}, 5},
        {{"VTLDBASE.VR", "VTLDBASE.VRS"}, 2},
        {{"VTLDBASE.VR", "VTLDBASE.MDB"}, 3},
        {{"VTLDBASE.VR", "VTLDBASE.MDB", "VTLDBASE.VRS"}, 3},
        {{"vtldbase.vr", "Vtldbase.Vrs"}, 2},
        {{"vtldbase.vr", "vtldbase.mdb"}, 3},
    };
    for (const Case& c : cases) {
        test_support::TempDir dir("vtl-detect");
        for (const std::string& name : c.files) dir.WriteFile(name, "");
        EXPECT_EQ(DetectDatabaseVersion(dir.Join("VTLDBASE")), c.major)
            << testing::PrintToString(c.files);
    }
}

class ProgramDirectoryTest : public test_support::MachineRootTest {};

TEST_F(ProgramDirectoryTest, OnlyAStringValueCounts) {
    std::string directory;
    ASSERT_TRUE(ReadProgramDirectory(&directory));
    EXPECT_EQ(directory, machine_root_.ProgramDir());

    machine_root_.SetupKey().SetDword("Program Directory", 7);
    EXPECT_FALSE(ReadProgramDirectory(&directory));
    machine_root_.SetupKey().DeleteValue("Program Directory");
    EXPECT_FALSE(ReadProgramDirectory(&directory));
}

TEST_F(ProgramDirectoryTest, TheDatabaseVersionIsZeroUnlessAThirtyTwoBitNumberIsStored) {
    EXPECT_EQ(ReadDatabaseVersion(), 0u);
    machine_root_.SetSetupDword("Database Version", 0x00040003u);
    EXPECT_EQ(ReadDatabaseVersion(), 0x00040003u);
    machine_root_.SetupKey().SetString("Database Version", "3");
    EXPECT_EQ(ReadDatabaseVersion(), 0u);
    machine_root_.SetupKey().SetBinary("Database Version", {3, 0, 4, 0});
    EXPECT_EQ(ReadDatabaseVersion(), 0u);

    uint32_t error = 99;
    ASSERT_TRUE(WriteDatabaseVersion(0x00040005u, &error));
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(machine_root_.SetupKey().GetDword("Database Version"), 0x00040005u);
    EXPECT_EQ(ReadDatabaseVersion(), 0x00040005u);
}

TEST(DatabaseVersionValue, AMissingSetupKeyReadsZeroAndRefusesTheWrite) {
    test_support::ScopedMachineRoot root;
    ASSERT_TRUE(platform::fs::Succeeded(
        platform::registry::Key::Delete(platform::registry::kSetupKey)));
    EXPECT_EQ(ReadDatabaseVersion(), 0u);
    uint32_t error = 0;
    EXPECT_FALSE(WriteDatabaseVersion(5, &error));
    EXPECT_EQ(error, static_cast<uint32_t>(platform::fs::Error::kFileNotFound));
    EXPECT_FALSE(WriteDatabaseVersion(5));
}

TEST(MakeDatabase, NoDatabaseOrAnUnknownMajorGivesNone) {
    for (uint32_t major : {0u, 1u, 4u, 6u, 0xFFFFu}) {
        EXPECT_EQ(MakeDatabase(MakeVersionWord(major, 4), false), nullptr) << major;
    }
}

}  // namespace
}  // namespace dblib
