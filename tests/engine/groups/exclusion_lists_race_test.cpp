// Threads that make their first exclusion tests at once give the answers one thread gives, and
// a malformed list is logged once.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "common/user_groups/address_order.h"
#include "engine/groups/exclusion_lists.h"
#include "tests/support/machine_root.h"

namespace engine {
namespace {

using user_groups::StoredAddress;

constexpr int kThreads = 8;

TEST(ExclusionListsRace, FirstTestsAtOnceAgree) {
    test_support::ScopedMachineRoot root;
    root.WriteSettings(
        "[VTLDATA]\r\nExclude=10.0.0.1;10.0.1.250-10.0.2.5;\r\nExclude User=alice;bob\r\n");
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> logged{0};
        ExclusionLists lists(root.SettingsFile(), [&](std::string_view) { ++logged; });
        std::barrier start(kThreads);
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                for (int i = 0; i < 2; ++i) {
                    if ((t + i) % 2 == 0) {
                        if (!lists.IsExcludedAddress(StoredAddress(10, 0, 0, 1))) ++wrong;
                        if (!lists.IsExcludedAddress(StoredAddress(10, 0, 1, 255))) ++wrong;
                        if (lists.IsExcludedAddress(StoredAddress(10, 0, 0, 2))) ++wrong;
                    } else {
                        if (!lists.IsExcludedUser("BOB")) ++wrong;
                        if (lists.IsExcludedUser("carol")) ++wrong;
                    }
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        ASSERT_EQ(wrong.load(), 0) << "round " << round;
        ASSERT_EQ(logged.load(), 0);
    }
}

TEST(ExclusionListsRace, AMalformedListIsLoggedOnceWhoeverTestsFirst) {
    test_support::ScopedMachineRoot root;
    root.WriteSettings("[VTLDATA]\r\nExclude=10.0.0.1;10.0.0.x;\r\n");
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> logged{0};
        ExclusionLists lists(root.SettingsFile(), [&](std::string_view) { ++logged; });
        std::barrier start(kThreads);
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                start.arrive_and_wait();
                if (lists.IsExcludedAddress(StoredAddress(10, 0, 0, 1))) ++wrong;
            });
        }
        for (std::thread& thread : threads) thread.join();
        ASSERT_EQ(wrong.load(), 0) << "round " << round;
        ASSERT_EQ(logged.load(), 1) << "round " << round;
    }
}

}  // namespace
}  // namespace engine
