// Report runs on several threads format dates at once: each must get its own text.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/date_helpers.h"
#include "tests/engine/services/time_zone.h"

namespace engine_test {
namespace {

TEST(DateHelpersRace, threads_formatting_at_once_each_get_their_own_text) {
    ScopedTimeZone zone(kBerlin);
    struct Work {
        DBTime t;
        std::string date_time;
        std::string date;
    };
    const Work work[] = {
        {Utc(2024, 7, 4, 7, 5), "07/04/2024 09:05", "7/4/2024"},
        {Utc(2023, 12, 25, 22, 59), "12/25/2023 23:59", "12/25/2023"},
    };
    constexpr int kRounds = 20000;
    std::atomic<int> wrong{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (const Work& w : work) {
        threads.emplace_back([&, w] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kRounds; ++i) {
                const std::string date_time = engine::FormatDateTime(w.t);
                const std::string date = engine::FormatDate(w.t);
                if (date_time != w.date_time || date != w.date) ++wrong;
            }
        });
    }
    go = true;
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace engine_test
