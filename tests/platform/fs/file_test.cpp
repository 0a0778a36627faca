#include "platform/fs/file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace platform::fs {
namespace {

class FileTest : public ::testing::Test {
protected:
    test_support::TempDir dir_{"vtl-file"};
};

struct ShareCase {
    const char* name;
    Access first_access;
    Share first_share;
    Access second_access;
    Share second_share;
    Error expected;
};

TEST_F(FileTest, SecondOpenIsRefusedExactlyWhenTheShareModesConflict) {
    const ShareCase cases[] = {
        {"readers sharing all", Access::kRead, Share::kReadWrite, Access::kRead, Share::kReadWrite,
         Error::kSuccess},
        {"reader denying write, then writer", Access::kRead, Share::kRead, Access::kReadWrite,
         Share::kReadWrite, Error::kSharingViolation},
        {"writer sharing read, then reader sharing all", Access::kReadWrite, Share::kRead,
         Access::kRead, Share::kReadWrite, Error::kSuccess},
        {"writer sharing read, then reader denying write", Access::kReadWrite, Share::kRead,
         Access::kRead, Share::kRead, Error::kSharingViolation},
        {"writer sharing read, then second writer", Access::kReadWrite, Share::kRead,
         Access::kReadWrite, Share::kRead, Error::kSharingViolation},
        {"exclusive open, then reader", Access::kReadWrite, Share::kNone, Access::kRead,
         Share::kReadWrite, Error::kSharingViolation},
        {"reader denying read, then reader", Access::kRead, Share::kNone, Access::kRead,
         Share::kReadWrite, Error::kSharingViolation},
        {"writers sharing write", Access::kWrite, Share::kWrite, Access::kWrite, Share::kWrite,
         Error::kSuccess},
        {"writer denying read, then reader-writer", Access::kWrite, Share::kWrite,
         Access::kReadWrite, Share::kReadWrite, Error::kSharingViolation},
    };
    const std::string path = dir_.WriteFile("shared.bin", "data");
    for (const ShareCase& c : cases) {
        File first;
        ASSERT_EQ(first.Open(path, c.first_access, c.first_share, Disposition::kOpenExisting),
                  Error::kSuccess)
            << c.name;
        File second;
        EXPECT_EQ(second.Open(path, c.second_access, c.second_share, Disposition::kOpenExisting),
                  c.expected)
            << c.name;
        EXPECT_EQ(second.IsOpen(), c.expected == Error::kSuccess) << c.name;
        // Once the first open is closed, nothing stands in the way.
        first.Close();
        second.Close();
        EXPECT_EQ(second.Open(path, c.second_access, c.second_share, Disposition::kOpenExisting),
                  Error::kSuccess)
            << c.name;
    }
}

TEST_F(FileTest, RefusedCreateAlwaysLeavesTheFileAsItWas) {
    const std::string path = dir_.WriteFile("keep.bin", "keep me");
    File holder;
    ASSERT_EQ(holder.Open(path, Access::kRead, Share::kRead, Disposition::kOpenExisting),
              Error::kSuccess);
    File writer;
    EXPECT_EQ(writer.Open(path, Access::kWrite, Share::kRead, Disposition::kCreateAlways),
              Error::kSharingViolation);
    EXPECT_EQ(test_support::ReadFile(path), "keep me");
}

TEST_F(FileTest, DispositionsFollowTheirRules) {
    const std::string existing = dir_.WriteFile("existing.bin", "12345");
    const std::string missing = dir_.Join("missing.bin");
    File f;
    EXPECT_EQ(f.Open(existing, Access::kWrite, Share::kNone, Disposition::kCreateNew),
              Error::kFileExists);
    EXPECT_EQ(f.Open(missing, Access::kRead, Share::kNone, Disposition::kOpenExisting),
              Error::kFileNotFound);
    EXPECT_EQ(f.Open(dir_.Join("no/such/dir.bin"), Access::kRead, Share::kNone,
                     Disposition::kOpenExisting),
              Error::kPathNotFound);
    EXPECT_EQ(f.Open(missing, Access::kRead, Share::kNone, Disposition::kTruncateExisting),
              Error::kFileNotFound);
    EXPECT_EQ(f.Open(dir_.Path(), Access::kRead, Share::kReadWrite, Disposition::kOpenExisting),
              Error::kAccessDenied);

    std::uint64_t size = 99;
    ASSERT_EQ(f.Open(existing, Access::kRead, Share::kRead, Disposition::kOpenAlways),
              Error::kSuccess);
    ASSERT_EQ(f.Size(&size), Error::kSuccess);
    EXPECT_EQ(size, 5u);
    ASSERT_EQ(f.Open(existing, Access::kWrite, Share::kRead, Disposition::kTruncateExisting),
              Error::kSuccess);
    ASSERT_EQ(f.Size(&size), Error::kSuccess);
    EXPECT_EQ(size, 0u);
    ASSERT_EQ(f.Open(missing, Access::kReadWrite, Share::kRead, Disposition::kOpenAlways),
              Error::kSuccess);
    EXPECT_TRUE(std::filesystem::exists(missing));
    dir_.WriteFile("existing.bin", "12345");
    ASSERT_EQ(f.Open(existing, Access::kWrite, Share::kRead, Disposition::kCreateAlways),
              Error::kSuccess);
    ASSERT_EQ(f.Size(&size), Error::kSuccess);
    EXPECT_EQ(size, 0u);
}

TEST_F(FileTest, PositionedReadsAndWritesReachBeyondFourGigabytes) {
    const std::string path = dir_.Join("big.bin");
    File f;
    ASSERT_EQ(f.Open(path, Access::kReadWrite, Share::kRead, Disposition::kCreateNew),
              Error::kSuccess);
    const std::uint64_t far = (std::uint64_t{5} << 30) + 3;  // sparse: nothing before it is written
    std::size_t done = 0;
    ASSERT_EQ(f.WriteAt(far, "record", 6, &done), Error::kSuccess);
    EXPECT_EQ(done, 6u);
    std::uint64_t size = 0;
    ASSERT_EQ(f.Size(&size), Error::kSuccess);
    EXPECT_EQ(size, far + 6);

    char buf[16] = {};
    ASSERT_EQ(f.ReadAt(far - 2, buf, sizeof buf, &done), Error::kSuccess);
    EXPECT_EQ(done, 8u);  // stops at the end of the file
    EXPECT_EQ(std::memcmp(buf, "\0\0record", 8), 0);
    ASSERT_EQ(f.ReadAt(far + 6, buf, sizeof buf, &done), Error::kSuccess);
    EXPECT_EQ(done, 0u);

    ASSERT_EQ(f.Truncate(far), Error::kSuccess);
    ASSERT_EQ(f.Size(&size), Error::kSuccess);
    EXPECT_EQ(size, far);
    EXPECT_EQ(f.Flush(), Error::kSuccess);
}

TEST_F(FileTest, SequentialReadsAndWritesFollowTheFilePosition) {
    const std::string path = dir_.Join("seq.bin");
    File f;
    ASSERT_EQ(f.Open(path, Access::kReadWrite, Share::kNone, Disposition::kCreateAlways),
              Error::kSuccess);
    std::size_t done = 0;
    ASSERT_EQ(f.Write("abcdefghijkl", 12, &done), Error::kSuccess);
    EXPECT_EQ(f.Position(), 12u);

    // Step back one 4-byte record and rewrite it in place.
    std::uint64_t pos = 0;
    ASSERT_EQ(f.Seek(-4, Origin::kCurrent, &pos), Error::kSuccess);
    EXPECT_EQ(pos, 8u);
    ASSERT_EQ(f.Write("WXYZ", 4, &done), Error::kSuccess);
    ASSERT_EQ(f.Seek(0, Origin::kBegin), Error::kSuccess);
    char buf[32] = {};
    ASSERT_EQ(f.Read(buf, sizeof buf, &done), Error::kSuccess);
    EXPECT_EQ(std::string(buf, done), "abcdefghWXYZ");
    ASSERT_EQ(f.Read(buf, sizeof buf, &done), Error::kSuccess);
    EXPECT_EQ(done, 0u);

    ASSERT_EQ(f.Seek(-2, Origin::kEnd, &pos), Error::kSuccess);
    EXPECT_EQ(pos, 10u);
    EXPECT_EQ(f.Seek(-11, Origin::kCurrent), Error::kNegativeSeek);
    EXPECT_EQ(f.Position(), 10u);
}

TEST_F(FileTest, AccessNotGrantedIsRefused) {
    const std::string path = dir_.WriteFile("ro.bin", "abc");
    File reader;
    ASSERT_EQ(reader.Open(path, Access::kRead, Share::kReadWrite, Disposition::kOpenExisting),
              Error::kSuccess);
    std::size_t done = 0;
    EXPECT_EQ(reader.WriteAt(0, "x", 1, &done), Error::kAccessDenied);
    EXPECT_EQ(reader.Truncate(0), Error::kAccessDenied);

    File writer;
    ASSERT_EQ(writer.Open(path, Access::kWrite, Share::kReadWrite, Disposition::kOpenExisting),
              Error::kSuccess);
    char c;
    EXPECT_EQ(writer.ReadAt(0, &c, 1, &done), Error::kAccessDenied);

    File closed;
    EXPECT_EQ(closed.ReadAt(0, &c, 1, &done), Error::kInvalidHandle);
    EXPECT_EQ(test_support::ReadFile(path), "abc");
}

}  // namespace
}  // namespace platform::fs
