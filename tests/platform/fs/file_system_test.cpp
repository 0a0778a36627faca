#include "platform/fs/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/fs/file.h"
#include "platform/fs/path.h"
#include "tests/support/temp_dir.h"

namespace platform::fs {
namespace {

// Whether `name` is `prefix`, four upper-case hexadecimal digits and ".TMP".
bool IsTempName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + 8 || name.substr(0, prefix.size()) != prefix) return false;
    for (char c : name.substr(prefix.size(), 4)) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return name.substr(prefix.size() + 4) == ".TMP";
}

class FileSystemTest : public ::testing::Test {
protected:
    test_support::TempDir dir_{"vtl-fsys"};
};

TEST_F(FileSystemTest, TempFilesTakeThreeCharactersOfThePrefixAndAreNew) {
    std::string first;
    std::string second;
    ASSERT_EQ(CreateTempFile(dir_.Path(), "VTLDBASE", &first), Error::kSuccess);
    ASSERT_EQ(CreateTempFile(dir_.Path(), "VTLDBASE", &second), Error::kSuccess);
    EXPECT_NE(first, second);
    EXPECT_TRUE(IsTempName(BaseName(first), "VTL")) << first;
    EXPECT_EQ(DirName(first), dir_.Path());
    EXPECT_EQ(std::filesystem::file_size(first), 0u);

    std::string short_prefix;
    ASSERT_EQ(CreateTempFile(dir_.Path(), "ob", &short_prefix), Error::kSuccess);
    EXPECT_TRUE(IsTempName(BaseName(short_prefix), "ob")) << short_prefix;
    std::string nowhere;
    EXPECT_NE(CreateTempFile(dir_.Join("missing"), "vtl", &nowhere), Error::kSuccess);
    EXPECT_TRUE(nowhere.empty());
}

TEST_F(FileSystemTest, MoveReplacesOnlyWhenAsked) {
    const std::string from = dir_.WriteFile("new.tmp", "new");
    const std::string to = dir_.WriteFile("main.vr", "old");
    EXPECT_EQ(MoveFile(from, to, false), Error::kAlreadyExists);
    EXPECT_EQ(test_support::ReadFile(to), "old");
    EXPECT_EQ(MoveFile(dir_.Join("NEW.TMP"), dir_.Join("MAIN.VR"), true), Error::kSuccess);
    EXPECT_EQ(test_support::ReadFile(to), "new");
    EXPECT_FALSE(FileExists(from));
    EXPECT_EQ(MoveFile(from, to, true), Error::kFileNotFound);
}

TEST_F(FileSystemTest, CopyReplacesOnlyWhenAskedAndHonoursShareModes) {
    const std::string from = dir_.WriteFile("VTLDBASE.VR", "new contents");
    const std::string to = dir_.WriteFile("backup.vr", "old and longer contents");
    EXPECT_EQ(CopyFile(from, to, false), Error::kFileExists);
    EXPECT_EQ(test_support::ReadFile(to), "old and longer contents");
    EXPECT_EQ(CopyFile(dir_.Join("vtldbase.vr"), dir_.Join("BACKUP.VR"), true), Error::kSuccess);
    EXPECT_EQ(test_support::ReadFile(to), "new contents");
    EXPECT_EQ(CopyFile(dir_.Join("missing"), to, true), Error::kFileNotFound);

    File writer;
    ASSERT_EQ(writer.Open(from, Access::kReadWrite, Share::kReadWrite, Disposition::kOpenExisting),
              Error::kSuccess);
    EXPECT_EQ(CopyFile(from, to, true), Error::kSharingViolation);
}

TEST_F(FileSystemTest, WholeFileOperationsResolveNamesWithoutCase) {
    dir_.WriteFile("VtlData.ini", "[A]\nk=v\n");
    std::string text;
    ASSERT_EQ(ReadWholeFile(dir_.Join("VTLDATA.INI"), &text), Error::kSuccess);
    EXPECT_EQ(text, "[A]\nk=v\n");
    EXPECT_EQ(ReadWholeFile(dir_.Join("none.ini"), &text), Error::kFileNotFound);
    EXPECT_TRUE(FileExists(dir_.Join("vtldata.INI")));
    EXPECT_EQ(DeleteFile(dir_.Join("VTLDATA.ini")), Error::kSuccess);
    EXPECT_FALSE(FileExists(dir_.Join("VtlData.ini")));
    EXPECT_EQ(DeleteFile(dir_.Join("VtlData.ini")), Error::kFileNotFound);

    EXPECT_EQ(CreateDirectory(dir_.Join("Program")), Error::kSuccess);
    EXPECT_EQ(CreateDirectory(dir_.Join("PROGRAM")), Error::kAlreadyExists);
}

TEST_F(FileSystemTest, ChangeDirectoryFindsTheDirectoryWithoutCase) {
    std::filesystem::create_directory(dir_.Join("Program Files"));
    test_support::ScopedCurrentDirectory restore(dir_.Path());
    ASSERT_EQ(ChangeDirectory("program files"), Error::kSuccess);
    EXPECT_EQ(CurrentDirectory(), std::filesystem::canonical(dir_.Join("Program Files")).string());
    EXPECT_EQ(ChangeDirectory("no such dir"), Error::kFileNotFound);
}

TEST_F(FileSystemTest, FreeDiskSpaceIsReported) {
    std::uint64_t free_bytes = 0;
    ASSERT_EQ(FreeDiskSpace(dir_.Path(), &free_bytes), Error::kSuccess);
    EXPECT_GT(free_bytes, 0u);
    EXPECT_EQ(FreeDiskSpace(dir_.Join("missing/dir"), &free_bytes), Error::kFileNotFound);
}

}  // namespace
}  // namespace platform::fs
