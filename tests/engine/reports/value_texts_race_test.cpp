// Value texts formatted on several threads at once, as reports on console, web and schedule
// threads do: each caller gets its own text, never one another thread wrote.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/reports/value_texts.h"

namespace reports_test {
namespace {

TEST(ValueTextsRaceTest, ThreadsFormattingAtOnceEachGetTheirOwnText) {
    constexpr int kThreads = 6;
    constexpr uint64_t kValues = 20000;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &wrong] {
            for (uint64_t i = 0; i < kValues; ++i) {
                const uint64_t kb = i * kThreads + static_cast<uint64_t>(t);
                if (engine::FormatKB(kb * 1024) != std::to_string(kb) + " KB") ++wrong;
                const uint64_t minutes = kb % 60;
                const std::string duration = engine::FormatDuration(kb * 3600 + minutes * 60);
                const std::string expected =
                    std::to_string(kb) + (minutes < 10 ? ":0" : ":") + std::to_string(minutes);
                if (duration != expected) ++wrong;
                if (engine::FormatCurrency(static_cast<double>(kb)) != std::to_string(kb) + ".00") {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace reports_test
