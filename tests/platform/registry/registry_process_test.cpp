// Several processes, each with several threads, changing the registry lose no update.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "tests/platform/registry/registry_writers.h"
#include "tests/support/machine_root.h"

namespace platform::registry {
namespace {

using RegistryProcesses = test_support::MachineRootTest;

TEST_F(RegistryProcesses, ProcessesAndThreadsChangingTheRegistryLoseNoUpdate) {
    constexpr int kProcesses = 4;
    constexpr int kThreads = 4;
    constexpr int kValues = 20;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) ::_exit(testing::RunWriters(p, kThreads, kValues) == 0 ? 0 : 1);
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(testing::CountLost(kProcesses, kThreads, kValues), 0);
    // The Setup key written before the children ran is still there.
    EXPECT_EQ(machine_root_.SetupKey().GetString(kProgramDirectoryValue), machine_root_.ProgramDir());
}

}  // namespace
}  // namespace platform::registry
