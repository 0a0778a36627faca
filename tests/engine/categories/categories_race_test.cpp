// Threads that make their first [Preload] tests at once, and ratings set while other threads
// read them, give the answers one thread gives.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "engine/categories/category_table.h"
#include "engine/categories/preload_settings.h"
#include "tests/engine/categories/category_texts.h"
#include "tests/support/machine_root.h"

namespace engine {
namespace {

constexpr int kThreads = 8;

TEST(CategoriesRace, FirstPreloadTestsAtOnceAgree) {
    test_support::ScopedMachineRoot root;
    root.WriteSettings("[Preload]\r\nCategories=3,5,64\r\nNames=1\r\nAddresses=0\r\n");
    for (int round = 0; round < 20; ++round) {
        PreloadSettings preload(root.SettingsFile());
        std::barrier start(kThreads);
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                // Threads start on different switches, so each is first for one of them.
                for (int i = 0; i < 3; ++i) {
                    switch ((t + i) % 3) {
                        case 0:
                            for (uint32_t n = 0; n < 128; ++n) {
                                const bool expected = n == 3 || n == 5 || n == 64;
                                if (preload.IsPreloadCategory(n) != expected) ++wrong;
                            }
                            break;
                        case 1:
                            if (!preload.IsPreloadNames()) ++wrong;
                            break;
                        default:
                            if (preload.IsPreloadAddresses()) ++wrong;
                            break;
                    }
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        ASSERT_EQ(wrong.load(), 0) << "round " << round;
    }
}

TEST(CategoriesRace, RatingsSetWhileOthersReadThem) {
    test_support::ScopedMachineRoot root;
    root.WriteSettings(
        "[Categories]\r\n1=One\r\n2=Two\r\n3=Three\r\n12=#2\r\n[Ratings]\r\nDefault=0123\r\n");
    CategoryTable table(testing::CategoryTexts);
    ASSERT_TRUE(table.Load(root.SettingsFile()));

    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < kThreads - 1; ++t) {
        readers.emplace_back([&] {
            while (!done.load()) {
                // Category 1 changes between 0 and 3; the others are never set.
                if (table.GetRating(1) > 3) ++wrong;
                if (table.GetRating(12) != 2 || table.GetRating(3) != 3) ++wrong;
                if (table.GetRating(0x81) != 0) ++wrong;
            }
        });
    }
    for (int i = 0; i < 20000; ++i) table.SetRating(1, static_cast<uint8_t>(i % 4));
    table.SetRating(1, 2);
    ASSERT_TRUE(table.SaveRatings(root.SettingsFile()));
    done = true;
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(table.GetRating(1), 2);
    EXPECT_EQ(root.Settings().GetString("Ratings", "Default").substr(0, 4), "0223");
}

}  // namespace
}  // namespace engine
