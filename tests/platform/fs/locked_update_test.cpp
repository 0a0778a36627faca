#include "platform/fs/locked_update.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace platform::fs {
namespace {

class LockedUpdateTest : public ::testing::Test {
protected:
    test_support::TempDir dir_{"vtl-upd"};
};

TEST_F(LockedUpdateTest, AtomicReplaceKeepsPermissionsAndLeavesNoTemporaryFile) {
    const std::string path = dir_.WriteFile("registry", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(AtomicReplace(path, "new contents"), Error::kSuccess);
    EXPECT_EQ(test_support::ReadFile(path), "new contents");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) {
        ++entries;
        EXPECT_EQ(e.path().filename(), "registry");
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(LockedUpdateTest, UpdateSeesTheCurrentContentsAndWritesItsChange) {
    const std::string path = dir_.Join("vtldata.ini");
    ASSERT_EQ(UpdateFileLocked(path,
                               [](std::string& text, bool exists) {
                                   EXPECT_FALSE(exists);
                                   EXPECT_EQ(text, "");
                                   text = "first\n";
                                   return Error::kSuccess;
                               }),
              Error::kSuccess);
    ASSERT_EQ(UpdateFileLocked(dir_.Join("VTLDATA.INI"),
                               [](std::string& text, bool exists) {
                                   EXPECT_TRUE(exists);
                                   text += "second\n";
                                   return Error::kSuccess;
                               }),
              Error::kSuccess);
    EXPECT_EQ(test_support::ReadFile(path), "first\nsecond\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.Join("VTLDATA.INI")));
}

TEST_F(LockedUpdateTest, FailedOrEmptyUpdatesWriteNothing) {
    const std::string path = dir_.WriteFile("keep.ini", "keep\n");
    EXPECT_EQ(UpdateFileLocked(path,
                               [](std::string& text, bool) {
                                   text = "half done";
                                   return Error::kInvalidParameter;
                               }),
              Error::kInvalidParameter);
    EXPECT_EQ(test_support::ReadFile(path), "keep\n");

    const std::string missing = dir_.Join("missing.ini");
    EXPECT_EQ(UpdateFileLocked(missing, [](std::string&, bool) { return Error::kSuccess; }),
              Error::kSuccess);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(UpdateFileLocked(dir_.Join("no/dir/x.ini"),
                               [](std::string& text, bool) {
                                   text = "x";
                                   return Error::kSuccess;
                               }),
              Error::kPathNotFound);
}

}  // namespace
}  // namespace platform::fs
