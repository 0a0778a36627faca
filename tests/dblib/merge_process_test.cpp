// The merge lock against other processes, and a legacy log that cannot be written whole.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <thread>

#include "dblib/database_v2.h"
#include "dblib/database_version.h"
#include "dblib/merge_database.h"
#include "platform/fs/file.h"
#include "platform/runtime/fake_clock.h"
#include "tests/dblib/merge_fixture.h"

namespace dblib_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = platform::fs;
namespace runtime = platform::runtime;

constexpr int64_t kSecond = runtime::kTicksPerSecond;

LegacyFiles SmallDatabase(std::string_view user, uint32_t time) {
    return LegacyFiles{Header("04", 52) + Record52(Rec{0x00010001, 0x80000001, 1, 1, time, 0, 1, 0}),
                       {UserEntry(user)},
                       {MachineEntry(std::string(user) + "-PC", 0, "", 0, 1, 0)},
                       {RemoteEntry(std::string(user) + ".com", 1)},
                       kLogTag + Log2(1, 1, time, 0x00010001, 0x80000001, 1, 1, "u")};
}

// A child process that holds `path` open unshared, as a merge holds its lock, until told to go.
class LockHolder {
public:
    explicit LockHolder(const std::string& path) {
        EXPECT_EQ(::pipe(to_child_), 0);
        EXPECT_EQ(::pipe(from_child_), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            fs::File lock;
            char c = fs::Succeeded(lock.Open(path, fs::Access::kReadWrite, fs::Share::kNone,
                                             fs::Disposition::kOpenAlways))
                         ? 'y'
                         : 'n';
            if (::write(from_child_[1], &c, 1) != 1) ::_exit(2);
            if (::read(to_child_[0], &c, 1) != 1) ::_exit(3);
            if (c == 'k') ::raise(SIGKILL);
            ::_exit(0);
        }
        char c = 0;
        EXPECT_EQ(::read(from_child_[0], &c, 1), 1);
        EXPECT_EQ(c, 'y');
    }
    ~LockHolder() {
        for (int fd : {to_child_[0], to_child_[1], from_child_[0], from_child_[1]}) ::close(fd);
    }
    // Ends the child, normally or killed; true when it ended as asked.
    bool End(bool kill) {
        const char c = kill ? 'k' : 'x';
        if (::write(to_child_[1], &c, 1) != 1) return false;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        return kill ? WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL
                    : WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    int to_child_[2];
    int from_child_[2];
    pid_t pid_ = -1;
};

class MergeProcessTest : public DatabaseTest {
protected:
    std::future<int> StartMerge() {
        return std::async(std::launch::async, [this] {
            return dblib::MergeDatabase(destination_.Path(), source_.Path(), false, 0, 0, nullptr,
                                        nullptr);
        });
    }
    std::string LockPath() const { return destination_.Join("VTLDBASE.LCK"); }

    test_support::TempDir source_{"vtl-merge-src"};
    test_support::TempDir destination_{"vtl-merge-dst"};
};

TEST_F(MergeProcessTest, ASecondMergeWaitsTenSecondsAtATimeWhileTheLockIsHeld) {
    WriteLegacy(source_, SmallDatabase("ANN", 100));
    WriteLegacy(destination_, SmallDatabase("BEN", 200));
    const auto before = StoredFiles(destination_);
    LockHolder holder(LockPath());

    const auto clock = std::make_shared<runtime::FakeClock>();
    const runtime::ScopedClock scoped(clock);
    std::future<int> merge = StartMerge();
    int tries = 1;
    for (int i = 0; i < 3; ++i) {
        clock->WaitForSleepers(1);
        // Not a moment before ten seconds.
        clock->Advance(10 * kSecond - 1);
        EXPECT_EQ(clock->SleeperCount(), 1u);
        clock->Advance(1);
        ++tries;
    }
    clock->WaitForSleepers(1);
    EXPECT_EQ(merge.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_EQ(StoredFiles(destination_), before);

    ASSERT_TRUE(holder.End(false));
    clock->Advance(10 * kSecond);
    ++tries;
    EXPECT_EQ(merge.get(), dblib::kMergeDone) << Log();
    EXPECT_EQ(tries, 5);
    EXPECT_EQ(test_support::ReadFile(destination_.Join("VTLDBASE.VRU")),
              Scramble(IdFileOf(kVruTag, 20, {UserEntry("BEN"), UserEntry("ANN")})));
    EXPECT_FALSE(std::filesystem::exists(LockPath()));
}

TEST_F(MergeProcessTest, ALockFileLeftByAKilledMergeIsTakenAtOnce) {
    WriteLegacy(source_, SmallDatabase("ANN", 100));
    WriteLegacy(destination_, SmallDatabase("BEN", 200));
    LockHolder holder(LockPath());
    ASSERT_TRUE(holder.End(true));
    ASSERT_TRUE(std::filesystem::exists(LockPath()));

    const auto clock = std::make_shared<runtime::FakeClock>();
    const runtime::ScopedClock scoped(clock);
    std::future<int> merge = StartMerge();
    if (merge.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the merge waited for a lock no one holds";
        while (merge.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            clock->Advance(10 * kSecond);
        }
    }
    EXPECT_EQ(merge.get(), dblib::kMergeDone) << Log();
    EXPECT_FALSE(std::filesystem::exists(LockPath()));
}

TEST_F(MergeProcessTest, ALockThatCannotBeOpenedGivesTwo) {
    WriteLegacy(source_, SmallDatabase("ANN", 100));
    const std::string missing = destination_.Join("no/such/dir");
    EXPECT_EQ(dblib::MergeDatabase(missing, source_.Path(), false, 0, 0, nullptr, nullptr),
              dblib::kMergeLockError);
    EXPECT_THAT(Log(), HasSubstr(":merge line 159 "));
    EXPECT_FALSE(std::filesystem::exists(source_.Join("VTLDBASE.INI")));
}

TEST_F(MergeProcessTest, ALogThatCannotBeWrittenWholeNeverReplacesTheOldOne) {
    std::string log = kLogTag;
    for (int i = 0; i < 10; ++i) log += Log2(1, 1, 100 + i, 1, 2, 3, 4, "http://example/");
    LegacyFiles files = SmallDatabase("ANN", 100);
    files.log = log;
    WriteLegacy(destination_, files);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Files of this process cannot grow past 300 bytes: the log's copy fails.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{300, 300};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(1);
        {
            dblib::VTLDatabaseV2 db(dblib::MakeVersionWord(2, 4), false);
            if (!db.Open(destination_.Path(), "VTLDBASE")) ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(StoredFiles(destination_), StoredFiles(files));
    EXPECT_THAT(Log(), HasSubstr(":dbver2 line 341 "));
    EXPECT_THAT(Log(), HasSubstr(":dbver2 line 47 "));
    EXPECT_THAT(Log(), HasSubstr(":Error copying to " + destination_.Path() + "/VTLDBASE.VRX\n"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(destination_.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_THAT(names, ElementsAre("VTLDBASE.VR", "VTLDBASE.VRC", "VTLDBASE.VRS", "VTLDBASE.VRU",
                                   "VTLDBASE.VRX"));
}

}  // namespace
}  // namespace dblib_test
