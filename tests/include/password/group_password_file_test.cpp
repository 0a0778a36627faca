#include "include/password/group_password_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/fs/file.h"
#include "tests/include/module_log_capture.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace password {
namespace {

constexpr uint32_t kGroupA = 0x7FFF0001u;
constexpr uint32_t kGroupB = 0x7FFF0002u;
constexpr uint32_t kGroupC = 0x7FFF0003u;
constexpr uint32_t kFree = 0xFFFFFFFFu;

struct Record {
    uint32_t group, low, high;
};

// The file's bytes from a table of records: three little-endian u32 each.
std::string RecordBytes(std::initializer_list<Record> records) {
    std::string bytes;
    for (const Record& r : records) {
        for (uint32_t v : {r.group, r.low, r.high}) {
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
        }
    }
    return bytes;
}

class GroupPasswordFileTest : public ::testing::Test {
  protected:
    std::string FilePath() const { return dir_.Join("vtldbase.vrt"); }
    std::string Contents() const { return test_support::ReadFile(FilePath()); }
    void Write(const std::string& bytes) { dir_.WriteFile("vtldbase.vrt", bytes); }

    test_support::ScopedMachineRoot machine_root_;
    test_support::TempDir dir_;
    test_support::ScopedCurrentDirectory cwd_{dir_.Path()};
    test_support::ModuleLogCapture log_;
    const std::vector<std::string> kEofOnly{"Unexpected EOF\n"};
};

TEST_F(GroupPasswordFileTest, LookupFindsTheGroupAndSkipsFreeRecords) {
    Write(RecordBytes({{kFree, 1, 2}, {kGroupA, 3, 4}, {kGroupB, 1, 2}}));
    uint32_t group = 0;
    EXPECT_EQ(LookupGroupPassword(1, 2, &group), kPasswordOk);
    EXPECT_EQ(group, kGroupB);
    EXPECT_EQ(LookupGroupPassword(3, 4, &group), kPasswordOk);
    EXPECT_EQ(group, kGroupA);
    EXPECT_EQ(LookupGroupPassword(3, 5, &group), kPasswordInvalid);
    EXPECT_EQ(LookupGroupPassword(4, 3, &group), kPasswordInvalid);
}

TEST_F(GroupPasswordFileTest, MissingFileIsCreatedEmptyAndFindsNothing) {
    uint32_t group = 0;
    EXPECT_EQ(LookupGroupPassword(1, 2, &group), kPasswordInvalid);
    EXPECT_EQ(test_support::ReadFile(FilePath()), "");
    EXPECT_EQ(DeleteGroupPassword(kGroupA), kPasswordOk);
}

TEST_F(GroupPasswordFileTest, SetAppendsReplacesInPlaceAndRefusesAnotherGroupsDigest) {
    EXPECT_EQ(SetGroupPassword(kGroupA, 10, 11), kPasswordOk);
    EXPECT_EQ(SetGroupPassword(kGroupB, 20, 21), kPasswordOk);
    EXPECT_EQ(Contents(), RecordBytes({{kGroupA, 10, 11}, {kGroupB, 20, 21}}));

    EXPECT_EQ(SetGroupPassword(kGroupA, 12, 13), kPasswordOk);
    EXPECT_EQ(Contents(), RecordBytes({{kGroupA, 12, 13}, {kGroupB, 20, 21}}));
    uint32_t group = 0;
    EXPECT_EQ(LookupGroupPassword(10, 11, &group), kPasswordInvalid);

    EXPECT_EQ(SetGroupPassword(kGroupC, 20, 21), kPasswordInUse);
    EXPECT_EQ(SetGroupPassword(kGroupB, 20, 21), kPasswordOk);  // its own digest again
    EXPECT_EQ(Contents(), RecordBytes({{kGroupA, 12, 13}, {kGroupB, 20, 21}}));
    EXPECT_TRUE(log_.Captured().empty());
}

TEST_F(GroupPasswordFileTest, SetReusesTheFirstFreeRecord) {
    Write(RecordBytes({{kGroupA, 1, 1}, {kFree, 2, 2}, {kFree, 3, 3}, {kGroupB, 4, 4}}));
    EXPECT_EQ(SetGroupPassword(kGroupC, 5, 5), kPasswordOk);
    EXPECT_EQ(Contents(),
              RecordBytes({{kGroupA, 1, 1}, {kGroupC, 5, 5}, {kFree, 3, 3}, {kGroupB, 4, 4}}));
    // A group's own record wins over a free record before it.
    Write(RecordBytes({{kFree, 2, 2}, {kGroupA, 1, 1}}));
    EXPECT_EQ(SetGroupPassword(kGroupA, 6, 6), kPasswordOk);
    EXPECT_EQ(Contents(), RecordBytes({{kFree, 2, 2}, {kGroupA, 6, 6}}));
}

TEST_F(GroupPasswordFileTest, DeleteFreesTheRecordKeepingItsDigest) {
    Write(RecordBytes({{kGroupA, 1, 2}, {kGroupB, 3, 4}}));
    EXPECT_EQ(DeleteGroupPassword(kGroupB), kPasswordOk);
    EXPECT_EQ(Contents(), RecordBytes({{kGroupA, 1, 2}, {kFree, 3, 4}}));
    uint32_t group = 0;
    EXPECT_EQ(LookupGroupPassword(3, 4, &group), kPasswordInvalid);
    EXPECT_EQ(DeleteGroupPassword(kGroupC), kPasswordOk);  // no record: nothing to free
    EXPECT_EQ(Contents(), RecordBytes({{kGroupA, 1, 2}, {kFree, 3, 4}}));
}

TEST_F(GroupPasswordFileTest, PartialTrailingRecordFailsLookupAndDelete) {
    const std::string damaged = RecordBytes({{kGroupA, 1, 2}}) + std::string(5, '\x7F');
    Write(damaged);
    uint32_t group = 0;
    EXPECT_EQ(LookupGroupPassword(9, 9, &group), kPasswordFileError);
    EXPECT_EQ(log_.Captured(), kEofOnly);
    EXPECT_EQ(DeleteGroupPassword(kGroupB), kPasswordFileError);
    EXPECT_EQ(log_.Captured(), std::vector<std::string>(2, "Unexpected EOF\n"));
    EXPECT_EQ(Contents(), damaged);
    // Records before the damage are still found.
    EXPECT_EQ(LookupGroupPassword(1, 2, &group), kPasswordOk);
}

TEST_F(GroupPasswordFileTest, SetWritesOverAPartialTrailingRecord) {
    Write(RecordBytes({{kGroupA, 1, 2}}) + std::string(5, '\x7F'));
    EXPECT_EQ(SetGroupPassword(kGroupB, 3, 4), kPasswordOk);
    EXPECT_EQ(Contents(), RecordBytes({{kGroupA, 1, 2}, {kGroupB, 3, 4}}));
    ASSERT_FALSE(log_.Captured().empty());
    for (const std::string& line : log_.Captured()) EXPECT_EQ(line, "Unexpected EOF\n");

    // With a free record before it, the damage stays where it is.
    const std::string tail(7, '\x7F');
    Write(RecordBytes({{kFree, 1, 2}, {kGroupA, 5, 6}}) + tail);
    EXPECT_EQ(SetGroupPassword(kGroupB, 3, 4), kPasswordOk);
    EXPECT_EQ(Contents(), RecordBytes({{kGroupB, 3, 4}, {kGroupA, 5, 6}}) + tail);
}

TEST_F(GroupPasswordFileTest, SetFailsWhileAnotherOpenHoldsTheFile) {
    Write(RecordBytes({{kGroupA, 1, 2}}));
    platform::fs::File holder;
    ASSERT_TRUE(platform::fs::Succeeded(holder.Open(FilePath(), platform::fs::Access::kRead,
                                                    platform::fs::Share::kReadWrite,
                                                    platform::fs::Disposition::kOpenExisting)));
    EXPECT_EQ(SetGroupPassword(kGroupB, 3, 4), kPasswordFileError);
    // Lookups share reading, so they go on.
    uint32_t group = 0;
    EXPECT_EQ(LookupGroupPassword(1, 2, &group), kPasswordOk);
    holder.Close();
    EXPECT_EQ(SetGroupPassword(kGroupB, 3, 4), kPasswordOk);
}

// A record the disk takes only part of (here a file size limit lets 5 of its 12 bytes through)
// is an error, not a stored password, and the file is left with its whole records only.
TEST_F(GroupPasswordFileTest, ShortWriteIsAnErrorAndLeavesWholeRecords) {
    const std::string before = RecordBytes({{kGroupA, 1, 2}});
    Write(before);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{before.size() + 5, before.size() + 5};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(100);
        const uint32_t result = SetGroupPassword(kGroupB, 3, 4);
        ::_exit(result == kPasswordOk ? 0 : result == 112 ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1) << "0: reported as stored; 1: the disk-full error; 2: another result";
    EXPECT_EQ(Contents(), before);
    uint32_t group = 0;
    EXPECT_EQ(LookupGroupPassword(3, 4, &group), kPasswordInvalid);
    EXPECT_EQ(LookupGroupPassword(1, 2, &group), kPasswordOk);
}

}  // namespace
}  // namespace password
