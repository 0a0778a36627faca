// Logins and logouts of browsers against the database and group passwords, their expiry on the
// fake clock, the length of client ids, and the site look-up that never makes a site.

#include "engine/services/web_operations.h"

#include <gtest/gtest.h>

#include "engine/services/login_guesses.h"
#include "engine/services/web_pages.h"
#include "include/password/change_password.h"
#include "tests/engine/services/web_fixture.h"

namespace engine_test {
namespace {

using engine::WebLogin;
using engine::WebLogout;

std::string LoginPageFor(int cmd_id, bool wrong_password = false) {
    return std::string("<H2>Web reports</H2>\r\n") + engine::kLoginMessageMarker +
           (wrong_password ? engine::kWrongPasswordLine : "") + "\r\n<INPUT NAME=\"CmdID\" VALUE=\"" +
           std::to_string(cmd_id) + "\">";
}

class WebOperationsTest : public WebServicesTest {
protected:
    void SetUp() override {
        WebServicesTest::SetUp();
        Template("login.htm", std::string("<H2>Web reports</H2>\r\n") + engine::kLoginMessageMarker +
                                  "\r\n<INPUT NAME=\"CmdID\">");
        Template("form1.htm", "form one");
        Template("form5.htm", "form five");
    }

    bool LoggedIn(const std::string& client) { return engine::FindWebLogin(client, nullptr) == 1; }
};

TEST_F(WebOperationsTest, a_wrong_password_gives_the_login_page_with_the_CmdID_and_a_line_saying_so) {
    web_rpc::Page page;
    ASSERT_EQ(WebLogin("h", "wrong", page, 5), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page), LoginPageFor(5, true));
    EXPECT_FALSE(LoggedIn("h"));
    for (const int cmd : {0, 28}) {
        ASSERT_EQ(WebLogin("h", "wrong", page, cmd), web_rpc::kWebResultPage);
        EXPECT_EQ(PageOf(page), LoginPageFor(1, true)) << cmd;
    }
    EXPECT_EQ(EngineLog().find("secret"), std::string::npos);
    // The login page of a logout or of a client not logged in says nothing of a password.
    ASSERT_EQ(WebLogout("h", page), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page), LoginPageFor(1));
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(WebOperationsTest, the_sixth_wrong_password_of_a_client_is_refused_for_a_minute) {
    const std::string client = "10.79.0.9";
    web_rpc::Page page;
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(WebLogin(client, "guess", page, 5), web_rpc::kWebResultPage);
        EXPECT_EQ(PageOf(page), LoginPageFor(5, true)) << i;
    }
    // Locked out: the answer of a wrong password, for the right password too.
    ASSERT_EQ(WebLogin(client, "secret", page, 5), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page), LoginPageFor(5, true));
    EXPECT_FALSE(LoggedIn(client));
    ASSERT_EQ(WebLogin("10.79.0.10", "secret", page, 5), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page), "form five") << "another client";

    clock_->Advance(60 * platform::runtime::kTicksPerSecond);
    ASSERT_EQ(WebLogin(client, "secret", page, 5), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page), "form five");
    EXPECT_TRUE(LoggedIn(client));

    const std::string log = EngineLog();
    EXPECT_EQ(Count(log, "Web login from 10.79.0.9 refused: wrong password\n"), 5u) << log;
    EXPECT_EQ(Count(log, "Web logins from 10.79.0.9 refused for 60 seconds after 5 wrong passwords\n"), 1u)
        << log;
    EXPECT_EQ(log.find("guess"), std::string::npos);
    EXPECT_EQ(log.find("secret"), std::string::npos);
}

TEST_F(WebOperationsTest, wrong_passwords_at_the_console_and_the_web_count_together) {
    const std::string client = "10.79.0.8";
    for (int i = 0; i < 3; ++i) engine::LoginChecked(engine::LoginDoor::kConsole, client, true);
    web_rpc::Page page;
    for (int i = 0; i < 2; ++i) ASSERT_EQ(WebLogin(client, "guess", page, 1), web_rpc::kWebResultPage);
    ASSERT_EQ(WebLogin(client, "secret", page, 1), web_rpc::kWebResultPage);
    EXPECT_FALSE(LoggedIn(client));
    EXPECT_FALSE(engine::LoginMayTry(engine::LoginDoor::kConsole, client));
}

TEST_F(WebOperationsTest, while_the_administrator_password_is_empty_only_a_browser_here_logs_in) {
    ASSERT_EQ(password::ChangePassword(kFullAccess, "secret", ""), 0u);
    web_rpc::Page page;
    for (const char* password : {"", "gpass", "viewer"}) {
        ASSERT_EQ(WebLogin("10.79.0.9", password, page, 5), web_rpc::kWebResultPage);
        // The answer of a wrong password: a stranger learns nothing of the password's state.
        EXPECT_EQ(PageOf(page), LoginPageFor(5, true)) << password;
    }
    EXPECT_FALSE(LoggedIn("10.79.0.9"));
    ASSERT_EQ(WebLogin("127.0.0.1", "", page, 5), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page), "form five");
    std::uint32_t group = 0;
    ASSERT_EQ(engine::FindWebLogin("127.0.0.1", &group), 1);
    EXPECT_EQ(group, kFullAccess);
}

TEST_F(WebOperationsTest, a_good_password_logs_in_with_its_group_and_answers_the_form) {
    struct Case {
        const char* password;
        std::uint32_t group;
    };
    for (const Case c : {Case{"secret", kFullAccess}, Case{"gpass", kSalesGroup}, Case{"viewer", 0}}) {
        const std::string client = "client-" + std::to_string(c.group);
        web_rpc::Page page;
        ASSERT_EQ(WebLogin(client, c.password, page, 5), web_rpc::kWebResultPage);
        EXPECT_EQ(PageOf(page), "form five");
        std::uint32_t group = 1;
        ASSERT_EQ(engine::FindWebLogin(client, &group), 1);
        EXPECT_EQ(group, c.group);
        EXPECT_NE(EngineLog().find("User Login: " + client + " (GroupID=" + std::to_string(c.group) + ")"),
                  std::string::npos);
    }
    // CmdID 0 or 28 answers form 1.
    web_rpc::Page page;
    ASSERT_EQ(WebLogin("other", "secret", page, 28), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page), "form one");
    // No password reaches the log.
    EXPECT_EQ(EngineLog().find("gpass"), std::string::npos);
}

// Login pressed again (or the login page reloaded) while logged in: the form it asks for, as the
// login it holds allows, the password unchecked.
TEST_F(WebOperationsTest, a_listed_client_logging_in_again_gets_its_form_unchecked) {
    web_rpc::Page page;
    ASSERT_EQ(WebLogin("h", "gpass", page, 5), web_rpc::kWebResultPage);
    for (const char* password : {"wrong", "secret"}) {
        ASSERT_EQ(WebLogin("h", password, page, 5), web_rpc::kWebResultPage);
        EXPECT_EQ(PageOf(page), "form five");
    }
    std::uint32_t group = 0;
    ASSERT_EQ(engine::FindWebLogin("h", &group), 1);
    EXPECT_EQ(group, kSalesGroup);  // the entry is left as it was
}

TEST_F(WebOperationsTest, logout_logs_its_line_and_answers_the_login_page_of_CmdID_1) {
    web_rpc::Page page;
    ASSERT_EQ(WebLogin("h", "gpass", page, 5), web_rpc::kWebResultPage);
    ASSERT_EQ(WebLogout("h", page), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page), LoginPageFor(1));
    EXPECT_FALSE(LoggedIn("h"));
    EXPECT_NE(EngineLog().find("User Logout: h (GroupID=2147418114)"), std::string::npos);
    // A client that was not in gets the same page and no line.
    ASSERT_EQ(WebLogout("nobody", page), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page), LoginPageFor(1));
    EXPECT_EQ(EngineLog().find("User Logout: nobody"), std::string::npos);
}

TEST_F(WebOperationsTest, a_login_expires_after_WebLoginIdle_without_a_call_that_finds_it) {
    engine::TheWebLoginList().SetIdleLimit(60);
    web_rpc::Page page;
    ASSERT_EQ(WebLogin("h", "secret", page, 5), web_rpc::kWebResultPage);
    clock_->AdvanceMilliseconds(59'000);
    ASSERT_EQ(engine::WebReportForm(5, page, "h"), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page), "form five");  // found, and its idle time starts again
    clock_->AdvanceMilliseconds(60'000);
    EXPECT_TRUE(LoggedIn("h"));
    clock_->AdvanceMilliseconds(60'001);
    ASSERT_EQ(engine::WebReportForm(5, page, "h"), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page), LoginPageFor(5));
    EXPECT_EQ(engine::TheWebLoginList().Size(), 0u);
}

TEST_F(WebOperationsTest, client_ids_are_kept_whole_up_to_255_bytes) {
    web_rpc::Page page;
    for (const std::size_t size : {std::size_t{64}, std::size_t{70}, std::size_t{255}}) {
        const std::string client(size, 'c');
        ASSERT_EQ(WebLogin(client, "secret", page, 5), web_rpc::kWebResultPage);
        EXPECT_EQ(PageOf(page), "form five");
        EXPECT_TRUE(LoggedIn(client)) << size;
        EXPECT_FALSE(LoggedIn(client.substr(0, 63))) << size;
        ASSERT_EQ(engine::WebReportForm(1, page, client), web_rpc::kWebResultPage);
        EXPECT_EQ(PageOf(page), "form one");
    }
    const std::string too_long(256, 'c');
    ASSERT_EQ(WebLogin(too_long, "secret", page, 5), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page), LoginPageFor(5));
    EXPECT_FALSE(LoggedIn(too_long));
}

TEST_F(WebOperationsTest, site_look_up_finds_known_nodes_and_makes_none) {
    const std::uint32_t sites = engine::Identities().GetRemoteIDCount();
    struct Case {
        const char* text;
        std::uint32_t id;
    };
    const Case cases[] = {
        {"", 0},
        {"93.184.216.34", kKnownSite},
        {"www.example.com", kKnownSite},
        {"203.0.113.9", 0},
        {"unknown.example.net", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(engine::WebLookupSite(c.text)), c.id) << c.text;
    }
    EXPECT_EQ(engine::Identities().GetRemoteIDCount(), sites);
    EXPECT_EQ(engine::WebPing("anything"), 0);
}

}  // namespace
}  // namespace engine_test
