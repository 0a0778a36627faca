// The restart program's small units: directories made level by level, main files cut after the
// header their own sub-version gives, the dated names and the files each major backs up.

#include <gtest/gtest.h>

#include <filesystem>

#include "restart/database_backup.h"
#include "restart/database_reset.h"
#include "restart/ensure_directory.h"
#include "restart/main_file_cut.h"
#include "tests/dblib/main_file_fixture.h"
#include "tests/restart/restart_database_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using dblib_test::Header;
using dblib_test::Rec;
using dblib_test::Record24;
using dblib_test::Record52;
using restart_test::WriteBytes;
namespace fsys = std::filesystem;

TEST(EnsureDirectoryTest, makes_every_missing_level_and_refuses_a_file) {
    test_support::TempDir dir("vtl-ensure");
    EXPECT_TRUE(restart::EnsureDirectory(dir.Path()));
    EXPECT_TRUE(restart::EnsureDirectory(dir.Path() + "\\one\\two\\three"));
    EXPECT_TRUE(fsys::is_directory(dir.Path() + "/one/two/three"));
    // Letter case does not matter for what exists; a trailing separator is no level.
    EXPECT_TRUE(restart::EnsureDirectory(dir.Path() + "/ONE/Two/"));
    EXPECT_FALSE(fsys::exists(dir.Path() + "/ONE"));
    dir.WriteFile("file", "x");
    EXPECT_FALSE(restart::EnsureDirectory(dir.Path() + "/file"));
    EXPECT_FALSE(restart::EnsureDirectory(dir.Path() + "/file/below"));
    EXPECT_FALSE(restart::EnsureDirectory(""));
}

struct Cut {
    const char* name;
    std::string bytes;
    uint32_t fallback_sub_version;
    std::string after;
};

TEST(CutMainFileTest, keeps_the_header_of_the_files_own_sub_version) {
    const std::string r52 = Record52(Rec{1, 2, 3, 4, 5, 6, 7, 8});
    const std::string r24 = Record24(Rec{1, 2, 3, 4, 5, 6, 7, 8});
    const Cut cases[] = {
        {"current header, version of sub-version 0", Header("04", 52) + r52 + r52, 0, Header("04", 52)},
        {"current header, version of sub-version 4", Header("04", 52) + r52, 4, Header("04", 52)},
        {"older header, version of sub-version 4", Header("00", 24) + r24 + r24, 4, Header("00", 24)},
        {"header alone", Header("04", 52), 0, Header("04", 52)},
        {"no magic text: the version's size", std::string(100, 'z'), 4, std::string(52, 'z')},
        {"shorter than a header: never extended", "VTLRDBMF ver-04", 4, "VTLRDBMF ver-04"},
    };
    test_support::TempDir dir("vtl-cut");
    for (const Cut& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path() + "/VTLDBASE.VR";
        WriteBytes(path, c.bytes);
        EXPECT_TRUE(restart::CutMainFile(dir.Path() + "/vtldbase.vr", c.fallback_sub_version));
        EXPECT_EQ(test_support::ReadFile(path), c.after);
    }
    EXPECT_FALSE(restart::CutMainFile(dir.Path() + "/missing.VR", 4));
    EXPECT_FALSE(fsys::exists(dir.Path() + "/missing.VR"));
}

TEST(DatabaseBackupTest, dated_names_and_the_files_of_each_major) {
    std::tm t{};
    t.tm_year = 2005 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 9;
    EXPECT_EQ(restart::DatedStem(t), "050109");
    EXPECT_EQ(restart::BackupExtensions(2), (std::vector<std::string>{"VR", "VRS", "VRC", "VRU", "VRX"}));
    EXPECT_EQ(restart::BackupExtensions(3), (std::vector<std::string>{"VR", "MDB"}));
    EXPECT_EQ(restart::BackupExtensions(4), (std::vector<std::string>{"VR"}));
    // Destination first, each directory one argument whatever it holds.
    EXPECT_EQ(restart::MergeArguments("/b/with \"quote\" /x", "/p"),
              (std::vector<std::string>{"/silent", "/merge", "/b/with \"quote\" /x", "/p"}));
}

}  // namespace
