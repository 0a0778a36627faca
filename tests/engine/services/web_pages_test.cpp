// The login page and the report forms of the web reports: the 259-byte template copy with its
// markers (one straddling a piece boundary), the CmdID and form numbers, the group and user
// lists by login, their escaping and order, and where the page files lie.

#include "engine/services/web_pages.h"

#include <gtest/gtest.h>

#include "engine/services/web_template_copy.h"
#include "tests/engine/services/web_fixture.h"

namespace engine_test {
namespace {

using engine::WebReportForm;

constexpr char kLoginTemplate[] = "<FORM>\r\n<INPUT TYPE=HIDDEN NAME=\"CmdID\">\r\n</FORM>\r\n";

std::string LoginPageFor(int cmd_id) {
    return "<FORM>\r\n<INPUT TYPE=HIDDEN NAME=\"CmdID\" VALUE=\"" + std::to_string(cmd_id) +
           "\">\r\n</FORM>\r\n";
}

class WebPagesTest : public WebServicesTest {
protected:
    // Logs the client in directly, with the group of a password.
    void LogIn(const std::string& client, std::uint32_t group) {
        ASSERT_TRUE(engine::TheWebLoginList().Insert(client, group));
    }
};

TEST_F(WebPagesTest, a_CmdID_marker_straddling_the_259_byte_boundary_gets_its_value) {
    // The marker begins at byte 253, so the first piece holds 6 of its 12 bytes.
    const std::string head(253, 'a');
    const std::string tail = ">" + std::string(300, 'b') + "\r\n";
    Template("login.htm", head + "NAME=\"CmdID\"" + tail);
    web_rpc::Page page;
    ASSERT_EQ(engine::MakeLoginPage(7, page), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page), head + "NAME=\"CmdID\" VALUE=\"7\"" + tail);
}

TEST_F(WebPagesTest, the_template_copy_serves_each_marker_once_wherever_the_pieces_fall) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    const std::string fill(600, '.');
    const Case cases[] = {
        {"no marker: copied unchanged", fill, fill},
        {"empty template", "", ""},
        {"marker ends the first piece", std::string(247, 'x') + "<M>" + std::string(9, 'y') + "<M>",
         std::string(247, 'x') + "<M>[1]" + std::string(9, 'y') + "<M>"},
        {"second marker first in the text", "<N>" + fill + "<M>", "<N>[2]" + fill + "<M>[1]"},
        {"marker in the last short piece", fill + "<N>!", fill + "<N>[2]!"},
        {"second occurrence untouched", "<M><M><N>", "<M>[1]<M><N>[2]"},
    };
    for (const Case& c : cases) {
        const std::string in_path = Template("copy.htm", c.text);
        const std::string out_path = machine_root_.ProgramDir() + "/copy.out";
        platform::fs::File in, out;
        ASSERT_EQ(in.Open(in_path, platform::fs::Access::kRead, platform::fs::Share::kRead,
                          platform::fs::Disposition::kOpenExisting),
                  platform::fs::Error::kSuccess);
        ASSERT_EQ(out.Open(out_path, platform::fs::Access::kWrite, platform::fs::Share::kNone,
                           platform::fs::Disposition::kCreateAlways),
                  platform::fs::Error::kSuccess);
        std::vector<engine::TemplateMarker> markers{{"<M>", "[1]"}, {"<N>", "[2]"}};
        ASSERT_TRUE(engine::CopyTemplate(in, out, markers)) << c.what;
        out.Close();
        EXPECT_EQ(test_support::ReadFile(out_path), c.expected) << c.what;
    }
}

TEST_F(WebPagesTest, CmdIDs_outside_1_to_27_give_the_login_page_of_CmdID_1) {
    Template("login.htm", kLoginTemplate);
    for (const int cmd : {0, 28, -5}) {
        web_rpc::Page page;
        ASSERT_EQ(engine::MakeLoginPage(cmd, page), web_rpc::kWebResultPage);
        EXPECT_EQ(PageOf(page), LoginPageFor(1)) << cmd;
    }
    web_rpc::Page first, second;
    ASSERT_EQ(engine::MakeLoginPage(27, first), web_rpc::kWebResultPage);
    ASSERT_EQ(engine::MakeLoginPage(27, second), web_rpc::kWebResultPage);
    EXPECT_NE(web_rpc::PageText(first), web_rpc::PageText(second));
    EXPECT_EQ(PageOf(first), LoginPageFor(27));
}

TEST_F(WebPagesTest, a_missing_template_gives_no_page_and_leaves_no_page_file) {
    web_rpc::Page page;
    EXPECT_EQ(engine::MakeLoginPage(1, page), web_rpc::kWebResultNone);
    EXPECT_EQ(web_rpc::PageText(page), "");
    LogIn("h", kFullAccess);
    EXPECT_EQ(WebReportForm(3, page, "h"), web_rpc::kWebResultNone);
    EXPECT_TRUE(std::filesystem::is_empty(engine::EngineTempDirectory()));
}

TEST_F(WebPagesTest, a_client_not_logged_in_gets_the_login_page_of_the_form) {
    Template("login.htm", kLoginTemplate);
    web_rpc::Page page;
    ASSERT_EQ(WebReportForm(6, page, "stranger"), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page), LoginPageFor(6));
}

TEST_F(WebPagesTest, forms_outside_1_to_27_give_0_and_form_17_is_copied_unchanged) {
    LogIn("h", kFullAccess);
    const std::string form17 =
        "<SELECT NAME=\"Groups\"></SELECT><SELECT NAME=\"User\"></SELECT><INPUT NAME=\"Since\">";
    Template("form17.htm", form17);
    web_rpc::Page page;
    EXPECT_EQ(WebReportForm(28, page, "h"), web_rpc::kWebResultNone);
    EXPECT_EQ(WebReportForm(0, page, "h"), web_rpc::kWebResultNone);
    ASSERT_EQ(WebReportForm(17, page, "h"), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page), form17);
}

constexpr char kGroupForm[] =
    "<SELECT NAME=\"Groups\">\r\n</SELECT>\r\n<INPUT NAME=\"Since\">\r\n<INPUT NAME=\"Until\">\r\n";

TEST_F(WebPagesTest, form_1_of_the_database_password_lists_all_groups_but_the_report_filter) {
    Template("form1.htm", kGroupForm);
    const std::string expected =
        "<SELECT NAME=\"Groups\">"
        "\r\n<OPTION VALUE=\"0\" SELECTED>All Groups"
        "\r\n<OPTION VALUE=\"2147418114\">Sales"
        "\r\n<OPTION VALUE=\"2147418115\">&lt;b&gt;&amp;Co"
        "\r\n</SELECT>\r\n"
        "<INPUT NAME=\"Since\" VALUE=\"12/31/2000 23:00\">\r\n"
        "<INPUT NAME=\"Until\" VALUE=\"01/01/2001 00:00\">\r\n";
    // The global read-only access sees what the database password sees.
    for (const std::uint32_t group : {kFullAccess, 0u}) {
        engine::TheWebLoginList().Clear();
        LogIn("h", group);
        web_rpc::Page page;
        ASSERT_EQ(WebReportForm(1, page, "h"), web_rpc::kWebResultPage);
        EXPECT_EQ(PageOf(page), expected) << group;
    }
    // Form 4 goes back a day.
    Template("form4.htm", kGroupForm);
    web_rpc::Page page;
    ASSERT_EQ(WebReportForm(4, page, "h"), web_rpc::kWebResultPage);
    EXPECT_NE(PageOf(page).find("VALUE=\"12/31/2000 00:00\""), std::string::npos);
}

TEST_F(WebPagesTest, a_group_login_gets_the_a_form_with_its_group_alone) {
    Template("form1.htm", "plain");
    Template("form1a.htm", kGroupForm);
    Template("form3.htm", "<INPUT NAME=\"Since\">");
    LogIn("h", kSalesGroup);
    web_rpc::Page page;
    ASSERT_EQ(WebReportForm(1, page, "h"), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page),
              "<SELECT NAME=\"Groups\">\r\n<OPTION VALUE=\"2147418114\" SELECTED>Sales"
              "\r\n</SELECT>\r\n<INPUT NAME=\"Since\" VALUE=\"12/31/2000 23:00\">\r\n"
              "<INPUT NAME=\"Until\" VALUE=\"01/01/2001 00:00\">\r\n");
    // A form without the group list is the same for every login.
    ASSERT_EQ(WebReportForm(3, page, "h"), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page), "<INPUT NAME=\"Since\" VALUE=\"12/31/2000 23:00\">");
}

TEST_F(WebPagesTest, form_6_lists_all_users_sorted_bytewise_and_escaped) {
    Template("form6.htm", "<SELECT NAME=\"User\">\r\n</SELECT>");
    LogIn("admin", kFullAccess);
    LogIn("sales", kSalesGroup);
    web_rpc::Page page;
    ASSERT_EQ(WebReportForm(6, page, "admin"), web_rpc::kWebResultPage);
    // Kiosk is in the report filter group; '<' sorts before capitals, capitals before small.
    EXPECT_EQ(PageOf(page),
              "<SELECT NAME=\"User\">\r\n<OPTION VALUE=\"0\" SELECTED>All Users"
              "\r\n<OPTION VALUE=\"4\">[&lt;script&gt;x&lt;/script&gt;]"
              "\r\n<OPTION VALUE=\"5\">[Beta]"
              "\r\n<OPTION VALUE=\"1\">[Zeta]"
              "\r\n<OPTION VALUE=\"2\">[alpha]"
              "\r\n</SELECT>");
    ASSERT_EQ(WebReportForm(6, page, "sales"), web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page),
              "<SELECT NAME=\"User\">\r\n<OPTION VALUE=\"0\" SELECTED>All Users"
              "\r\n<OPTION VALUE=\"1\">[Zeta]"
              "\r\n<OPTION VALUE=\"2\">[alpha]"
              "\r\n</SELECT>");
}

}  // namespace
}  // namespace engine_test
