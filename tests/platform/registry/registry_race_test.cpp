// Threads of one process changing the registry lose no update.
#include <gtest/gtest.h>

#include "tests/platform/registry/registry_writers.h"
#include "tests/support/machine_root.h"

namespace platform::registry {
namespace {

using RegistryRace = test_support::MachineRootTest;

TEST_F(RegistryRace, ThreadsChangingTheRegistryLoseNoUpdate) {
    constexpr int kThreads = 8;
    constexpr int kValues = 30;
    EXPECT_EQ(testing::RunWriters(0, kThreads, kValues), 0);
    EXPECT_EQ(testing::CountLost(1, kThreads, kValues), 0);
}

}  // namespace
}  // namespace platform::registry
