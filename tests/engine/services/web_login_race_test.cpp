// Ten browsers log in, ask forms and log out at once over the engine's login list while the fake
// clock makes entries expire: every login is found until it expires or logs out, no client is
// listed twice, and the list never hands out an entry it frees (ThreadSanitizer, ASan).

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/services/web_login_list.h"
#include "engine/services/web_operations.h"
#include "engine/services/web_pages.h"
#include "tests/engine/services/web_fixture.h"

namespace engine_test {
namespace {

class WebLoginRaceTest : public WebServicesTest {};

TEST_F(WebLoginRaceTest, concurrent_logins_forms_and_logouts_while_entries_expire) {
    Template("login.htm", "<INPUT NAME=\"CmdID\">");
    Template("form5.htm", "form five");
    engine::TheWebLoginList().SetIdleLimit(1);
    constexpr int kClients = 10;
    constexpr int kRounds = 40;
    std::atomic<int> lost{0}, wrong_page{0};
    std::atomic<bool> done{false};

    // Moves the clock by half a second at a time: entries idle for two steps expire.
    std::thread ticker([&] {
        while (!done) {
            clock_->AdvanceMilliseconds(500);
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            const std::string client = "browser-" + std::to_string(c);
            for (int round = 0; round < kRounds; ++round) {
                web_rpc::Page page;
                if (engine::WebLogin(client, "secret", page, 5) != web_rpc::kWebResultPage) ++wrong_page;
                std::remove(web_rpc::PageText(page).c_str());
                // Between the login and the form the entry may expire: then the form is the login
                // page. Either way the page is whole.
                if (engine::WebReportForm(5, page, client) != web_rpc::kWebResultPage) ++wrong_page;
                std::remove(web_rpc::PageText(page).c_str());
                std::uint32_t group = 0;
                if (engine::FindWebLogin(client, &group) == 1 && group != kFullAccess) ++lost;
                if (engine::WebLogout(client, page) != web_rpc::kWebResultPage) ++wrong_page;
                std::remove(web_rpc::PageText(page).c_str());
                if (engine::FindWebLogin(client, nullptr) == 1) ++lost;  // logged out: gone
            }
        });
    }
    for (std::thread& t : clients) t.join();
    done = true;
    ticker.join();
    EXPECT_EQ(lost.load(), 0);
    EXPECT_EQ(wrong_page.load(), 0);
    EXPECT_EQ(engine::TheWebLoginList().Size(), 0u);
}

TEST(WebLoginListRace, a_client_inserted_by_several_threads_at_once_is_listed_once) {
    engine::WebLoginList list;
    std::atomic<int> inserted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 10; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                if (list.Insert("same", 7)) ++inserted;
                if (list.Find("same") && list.Remove("same")) --inserted;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(static_cast<int>(list.Size()), inserted.load());
    EXPECT_LE(list.Size(), 1u);
}

}  // namespace
}  // namespace engine_test
