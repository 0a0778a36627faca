// Ten browsers ask different report pages at once, round after round: each gets its own page
// file, and the page holds exactly what the same request gives when asked alone (its own rows
// and its own count).

#include <gtest/gtest.h>

#include <filesystem>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/services/web_report_page_fixture.h"

namespace web_page_test {
namespace {

struct PageAsk {
    std::string client;
    uint32_t cmd_id;
    uint32_t break_by;
    uint32_t flags;
    uint32_t color_by;
    uint32_t max_row = 0;
};

using WebReportPageRace = WebReportPageTest;

TEST_F(WebReportPageRace, ten_browsers_each_get_their_own_page) {
    InstallTemplates();
    OpenStats({Rated(kSales, kShop, At(0, 60)), Rated(kPc2, kNews, At(1, 30)),
               Rated(kLab, kBareSite, At(2, 10)), Rated(kAccounting, kShop, At(3, 20))});
    const std::vector<PageAsk> asks = {
        {kAdmin, 1, 2, 4, 5},        {kViewer, 1, 1, 4, 5, 2}, {kSalesBrowser, 1, 2, 4, 5},
        {kAdmin, 2, 2, 6, 5},        {kSalesBrowser, 2, 1, 6, 5}, {kAdmin, 3, 3, 0, 1},
        {kViewer, 4, 5, 4, 5},       {kAdmin, 5, 4, 4, 5},     {kAdmin, 10, 9, 4, 5},
        {kSalesBrowser, 14, 2, 5, 6},
    };
    std::vector<std::string> texts;
    std::vector<std::string> expected;
    for (const PageAsk& a : asks) {
        params_.CmdID = a.cmd_id;
        params_.BreakBy = a.break_by;
        params_.Flags = a.flags;
        params_.ColorBy = a.color_by;
        params_.MaxRow = a.max_row;
        texts.push_back(RequestText());
        const Result alone = Ask(texts.back(), a.client);
        ASSERT_EQ(alone.code, web_rpc::kWebResultPage);
        expected.push_back(alone.page);
    }
    // The pages differ, so a page given to the wrong browser shows.
    EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()).size(), asks.size());

    constexpr int kRounds = 5;
    std::atomic<int> wrong{0};
    std::atomic<int> shared_path{0};
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::string> paths(asks.size());
        std::vector<std::thread> threads;
        std::atomic<int> ready{0};
        for (size_t i = 0; i < asks.size(); ++i) {
            threads.emplace_back([&, i] {
                ready.fetch_add(1);
                while (ready.load() < static_cast<int>(asks.size())) std::this_thread::yield();
                web_rpc::Page page;
                const int32_t code = engine::WebRunRequest(texts[i], page, asks[i].client);
                paths[i] = web_rpc::PageText(page);
                if (code != web_rpc::kWebResultPage || test_support::ReadFile(paths[i]) != expected[i]) {
                    wrong.fetch_add(1);
                }
            });
        }
        for (std::thread& t : threads) t.join();
        if (std::set<std::string>(paths.begin(), paths.end()).size() != paths.size()) shared_path.fetch_add(1);
        for (const std::string& path : paths) std::filesystem::remove(path);
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(shared_path.load(), 0);
}

}  // namespace
}  // namespace web_page_test
