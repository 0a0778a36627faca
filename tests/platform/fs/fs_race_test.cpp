// Stress tests of the fs layer's locks under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/file.h"
#include "platform/fs/locked_update.h"
#include "tests/support/temp_dir.h"

namespace platform::fs {
namespace {

TEST(FsRace, AtMostOneExclusiveOpenHoldsTheFileAtATime) {
    test_support::TempDir dir("vtl-race");
    const std::string path = dir.WriteFile("exclusive.bin", "x");
    std::atomic<int> holders{0};
    std::atomic<int> max_holders{0};
    std::atomic<int> successes{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                File f;
                if (f.Open(path, Access::kReadWrite, Share::kNone, Disposition::kOpenExisting) !=
                    Error::kSuccess) {
                    continue;
                }
                const int now = holders.fetch_add(1) + 1;
                int seen = max_holders.load();
                while (now > seen && !max_holders.compare_exchange_weak(seen, now)) {
                }
                successes.fetch_add(1);
                std::this_thread::yield();
                holders.fetch_sub(1);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(max_holders.load(), 1);
    EXPECT_GT(successes.load(), 0);
}

TEST(FsRace, LockedUpdatesFromManyThreadsLoseNothing) {
    test_support::TempDir dir("vtl-race");
    const std::string path = dir.Join("counter.txt");
    constexpr int kThreads = 8;
    constexpr int kUpdates = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kUpdates; ++i) {
                const Error e = UpdateFileLocked(path, [&](std::string& text, bool) {
                    text += std::to_string(t) + ":" + std::to_string(i) + "\n";
                    return Error::kSuccess;
                });
                EXPECT_EQ(e, Error::kSuccess);
            }
        });
    }
    for (auto& t : threads) t.join();
    std::istringstream in(test_support::ReadFile(path));
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) ++lines;
    EXPECT_EQ(lines, kThreads * kUpdates);
}

}  // namespace
}  // namespace platform::fs
