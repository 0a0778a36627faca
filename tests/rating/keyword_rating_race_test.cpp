// Eight threads rate the same texts at once and agree with one thread.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "rating/keywords/rate_text.h"
#include "tests/rating/keyword_tables.h"

namespace rating {
namespace {

TEST(KeywordRatingRace, threads_rating_at_once_agree_with_one_thread) {
    test_support::TempDir dir("vtl-keywords");
    ASSERT_EQ(test_keywords::LoadTables(dir, "golf; 5\ngolf club\ntrip; 7; 60\nauto; 9\nthe\nnews; 1; 4\n"), 1);
    const std::vector<std::string> texts = {
        "the golf club trip", "autos and trips", "golf club golf", "news", "nothing", "3#cars, buses and trips",
        "2#the daily news about golf", "1#auto, auto, golf, trip"};
    std::vector<int> expected;
    for (const std::string& text : texts) expected.push_back(RateText("host", text.c_str()));

    std::vector<std::vector<int>> got(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                for (const std::string& text : texts) got[t].push_back(RateText("host", text.c_str()));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) {
        ASSERT_EQ(got[t].size(), 200 * texts.size());
        for (std::size_t i = 0; i < got[t].size(); ++i) ASSERT_EQ(got[t][i], expected[i % texts.size()]);
    }
    ClearKeywords();
    ClearCategories();
}

}  // namespace
}  // namespace rating
