#include "platform/fs/path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fs/file.h"
#include "tests/support/temp_dir.h"

namespace platform::fs {
namespace {

TEST(ToNativePath, BackslashesBecomeSlashes) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {".\\vtl.log", "./vtl.log"},
        {"..\\INCLUDE\\password", "../INCLUDE/password"},
        {"dir\\sub\\VTLDBASE.VR", "dir/sub/VTLDBASE.VR"},
        {"/abs/path", "/abs/path"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ToNativePath(c.in), c.out) << c.in;
}

class ResolvePathTest : public ::testing::Test {
protected:
    test_support::TempDir dir_{"vtl-path"};
};

TEST_F(ResolvePathTest, FindsAFileSpelledInAnotherCase) {
    dir_.WriteFile("vtldbase.rtg", "x");
    EXPECT_EQ(ResolvePath(dir_.Join("VTLDBASE.RTG")), dir_.Join("vtldbase.rtg"));
}

TEST_F(ResolvePathTest, FindsItThroughADirectorySpelledInAnotherCase) {
    dir_.WriteFile("Data/Sub/vtldbase.rtg", "x");
    EXPECT_EQ(ResolvePath(dir_.Path() + "\\DATA\\sub\\VTLDBASE.RTG"),
              dir_.Join("Data/Sub/vtldbase.rtg"));
}

TEST_F(ResolvePathTest, TakesTheExactSpellingWhenBothExist) {
    dir_.WriteFile("vtl.ini", "lower");
    dir_.WriteFile("VTL.INI", "upper");
    EXPECT_EQ(ResolvePath(dir_.Join("VTL.INI")), dir_.Join("VTL.INI"));
    EXPECT_EQ(ResolvePath(dir_.Join("vtl.ini")), dir_.Join("vtl.ini"));
    // Neither spelling given: the same one every time.
    EXPECT_EQ(ResolvePath(dir_.Join("Vtl.Ini")), dir_.Join("VTL.INI"));
}

TEST_F(ResolvePathTest, NewNamesKeepTheSpellingGiven) {
    dir_.WriteFile("logs/old.log", "x");
    EXPECT_EQ(ResolvePath(dir_.Join("LOGS/New.Log")), dir_.Join("logs/New.Log"));
    EXPECT_EQ(ResolvePath(dir_.Join("Missing/Sub/File.Txt")), dir_.Join("Missing/Sub/File.Txt"));
}

TEST_F(ResolvePathTest, RelativeNamesAreLookedUpInTheCurrentDirectory) {
    dir_.WriteFile("VTL.log", "x");
    test_support::ScopedCurrentDirectory cd(dir_.Path());
    EXPECT_EQ(ResolvePath(".\\vtl.log"), "./VTL.log");
    EXPECT_EQ(ResolvePath("vtl.LOG"), "VTL.log");
}

TEST_F(ResolvePathTest, DotBackslashNameIsCreatedInTheCurrentDirectory) {
    test_support::ScopedCurrentDirectory cd(dir_.Path());
    File f;
    ASSERT_EQ(f.Open(".\\vtl.log", Access::kWrite, Share::kRead, Disposition::kOpenAlways),
              Error::kSuccess);
    f.Close();
    EXPECT_TRUE(std::filesystem::exists(dir_.Join("vtl.log")));
}

TEST(PathHelpers, JoinBaseAndDirName) {
    EXPECT_EQ(JoinPath("/a/b", "c"), "/a/b/c");
    EXPECT_EQ(JoinPath("/a/b/", "/c"), "/a/b/c");
    EXPECT_EQ(JoinPath("", "c"), "c");
    EXPECT_EQ(BaseName("/a/b/c.ini"), "c.ini");
    EXPECT_EQ(BaseName("c.ini"), "c.ini");
    EXPECT_EQ(DirName("/a/b/c.ini"), "/a/b");
    EXPECT_EQ(DirName("/c.ini"), "/");
    EXPECT_EQ(DirName("c.ini"), ".");
    EXPECT_TRUE(EqualsIgnoreCase("VtlData.INI", "vtldata.ini"));
    EXPECT_FALSE(EqualsIgnoreCase("vtldata.ini", "vtldata.ini "));
}

}  // namespace
}  // namespace platform::fs
