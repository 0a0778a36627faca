// Several processes, each with several threads, writing one settings file lose no update.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "tests/platform/profile/profile_writers.h"
#include "tests/support/temp_dir.h"

namespace platform::profile {
namespace {

TEST(ProfileProcesses, ProcessesAndThreadsWritingOneFileLoseNoUpdate) {
    test_support::TempDir dir("vtl-pproc");
    const std::string path = dir.Join("vtldata.ini");
    constexpr int kProcesses = 4;
    constexpr int kThreads = 4;
    constexpr int kKeys = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) ::_exit(testing::RunWriters(path, p, kThreads, kKeys) == 0 ? 0 : 1);
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(testing::CountLostKeys(path, kProcesses, kThreads, kKeys), 0);
}

}  // namespace
}  // namespace platform::profile
