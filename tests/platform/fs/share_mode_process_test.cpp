// Share modes hold between processes, not only between opens of one process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/fs/file.h"
#include "tests/support/temp_dir.h"

namespace platform::fs {
namespace {

// Runs `child` in a forked process and returns its exit status (its result as a number).
template <typename Fn>
int RunInChild(Fn child) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(child());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ShareModeAcrossProcesses, AnOpenDenyingWriteRefusesAWriterInAnotherProcess) {
    test_support::TempDir dir("vtl-share");
    const std::string path = dir.WriteFile("VTLDBASE.VR", "header");

    File holder;
    ASSERT_EQ(holder.Open(path, Access::kRead, Share::kRead, Disposition::kOpenExisting),
              Error::kSuccess);
    const int refused = RunInChild([&] {
        File writer;
        return static_cast<int>(
            writer.Open(path, Access::kReadWrite, Share::kReadWrite, Disposition::kOpenExisting));
    });
    EXPECT_EQ(refused, ErrorCode(Error::kSharingViolation));
    const int reader = RunInChild([&] {
        File r;
        return static_cast<int>(
            r.Open(path, Access::kRead, Share::kReadWrite, Disposition::kOpenExisting));
    });
    EXPECT_EQ(reader, ErrorCode(Error::kSuccess));

    holder.Close();
    const int after = RunInChild([&] {
        File writer;
        return static_cast<int>(
            writer.Open(path, Access::kReadWrite, Share::kReadWrite, Disposition::kOpenExisting));
    });
    EXPECT_EQ(after, ErrorCode(Error::kSuccess));
}

TEST(ShareModeAcrossProcesses, AnExclusiveOpenInAnotherProcessRefusesEveryOpenUntilItEnds) {
    test_support::TempDir dir("vtl-share");
    const std::string path = dir.WriteFile("device", "");
    int to_child[2];
    int from_child[2];
    ASSERT_EQ(::pipe(to_child), 0);
    ASSERT_EQ(::pipe(from_child), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        File exclusive;
        char c = exclusive.Open(path, Access::kReadWrite, Share::kNone,
                                Disposition::kOpenExisting) == Error::kSuccess
                     ? 'y'
                     : 'n';
        if (::write(from_child[1], &c, 1) != 1) ::_exit(2);
        if (::read(to_child[0], &c, 1) != 1) ::_exit(3);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(from_child[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    File second;
    EXPECT_EQ(second.Open(path, Access::kRead, Share::kReadWrite, Disposition::kOpenExisting),
              Error::kSharingViolation);
    ASSERT_EQ(::write(to_child[1], "x", 1), 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(second.Open(path, Access::kRead, Share::kReadWrite, Disposition::kOpenExisting),
              Error::kSuccess);
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) ::close(fd);
}

}  // namespace
}  // namespace platform::fs
