// Web report pages: a request text run for a browser's login into its report template, byte for
// byte against a golden page; the period, legend and count texts; the limits of group logins;
// malformed requests; the template by CmdID and the registry's Email Subject; templates without
// a table.

#include <gtest/gtest.h>

#include <string>

#include "engine/netmap/traffic_types.h"
#include "engine/services/web_template_copy.h"
#include "tests/engine/services/web_report_page_fixture.h"

namespace web_page_test {
namespace {

constexpr char kUsersTemplate[] =
    "<H2>Users</H2>\r\n<P>#subtitle#</P>\r\n<P>#count#</P>\r\n<TABLE BORDER=1>\r\n"
    "<TR><TD>No.</TD><TD>#user#</TD><TD>#time#</TD><TD WIDTH=100>#bar#</TD></TR>\r\n"
    "<TR><TD>#count#</TD><TD>#user#</TD><TD>#time#</TD>"
    "<TD WIDTH=100><IMG SRC=\"/images/#bar#.gif\" HEIGHT=12></TD></TR>\r\n"
    "</TABLE>\r\n<P>end</P>\r\n";

// A table of names: the count in the head, one cell per row.
constexpr char kNamesTemplate[] =
    "<P>#subtitle#</P><P>#count#</P>\r\n<TABLE>\r\n<TR><TD>#user#</TD><TD>#site#</TD><TD>#date#</TD></TR>\r\n"
    "<TR><TD>#user#</TD><TD>#site#</TD><TD>#date#</TD></TR>\r\n</TABLE>\r\n";

std::string Golden(const std::string& name) {
    return test_support::ReadFile((test_support::SourceDir() / "tests/engine/services/golden" / name).string());
}

// The text between "<P>" and "</P>" of the page's second paragraph: the count.
std::string CountOf(const std::string& page) {
    const size_t first = page.find("</P>");
    const size_t open = page.find("<P>", first);
    const size_t close = page.find("</P>", open);
    if (open == std::string::npos || close == std::string::npos) return "(none)";
    return page.substr(open + 3, close - open - 3);
}

class WebReportPage : public WebReportPageTest {
  protected:
    WebReportPage() {
        OpenStats({Rated(kSales, kShop, At(0, 60)), Rated(kPc2, kNews, At(1, 30)),
                   Rated(kLab, kBareSite, At(2, 10))});
    }
};

TEST_F(WebReportPage, a_users_page_with_bars_matches_its_golden_file) {
    Template("report1.htm", kUsersTemplate);
    params_.BreakBy = 1;
    const Result r = AskParams();
    ASSERT_EQ(r.code, web_rpc::kWebResultPage);
    EXPECT_EQ(r.page, Golden("web_report_users.htm"));
    EXPECT_EQ(CountOf(r.page), "3 users");
    EXPECT_NE(r.page.find("report from: 09/09/2001 04:00 to 09/09/2001 09:00&nbsp;<BR>\r\n"
                          "<IMG SRC=\"/images/r0.gif\" HEIGHT=12 WIDTH=12>&nbsp;Not Rated&nbsp;&nbsp;\r\n"),
              std::string::npos);
}

TEST_F(WebReportPage, one_row_counts_one_user_and_the_period_runs_up_to_now_without_an_until) {
    Template("report1.htm", kUsersTemplate);
    params_.Since = -3600 * 37;  // the page is asked at slice 40: back to slice 3 less an hour
    params_.Until = 0;
    params_.NodeID = 0;
    params_.MaxRow = 1;
    const Result r = AskParams();
    ASSERT_EQ(r.code, web_rpc::kWebResultPage);
    EXPECT_EQ(CountOf(r.page), "1 user");
    // Now is slice 40 after 04:00 in Berlin: 14:00; 37 hours before is 01:00 the day before.
    EXPECT_NE(r.page.find("<P>report from: 09/08/2001 01:00 to 09/09/2001 14:00</P>"), std::string::npos)
        << r.page;
}

TEST_F(WebReportPage, the_count_text_by_CmdID_rows_and_login) {
    struct Case {
        uint32_t cmd_id;
        uint32_t rows;
        uint32_t group;
        const char* text;
    };
    const Case cases[] = {
        {1, 3, 0xFFFFFFFF, "3 users"},  {1, 1, 0xFFFFFFFF, "1 user"},
        {1, 0, 0, "0 user"},            {2, 2, 0xFFFFFFFF, "2 sites"},
        {3, 2, 0xFFFFFFFF, "2 nodes"},  {3, 1, 0, "1 node"},
        {20, 2, 0xFFFFFFFF, "Top 2 applications"}, {20, 1, 0xFFFFFFFF, "Top 1 application"},
        {20, 0, 0xFFFFFFFF, ""},        {7, 5, 0xFFFFFFFF, "Total 5"},
        {23, 1, 0xFFFFFFFF, "Total 1"}, {1, 2, kSalesTeam, "2 users (based on group Sales)"},
        {20, 0, kSalesTeam, " (based on group Sales)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::WebCountText(c.cmd_id, c.rows, c.group), c.text) << c.cmd_id << " " << c.rows;
    }
}

TEST_F(WebReportPage, a_sites_page_counts_sites_and_a_group_login_names_its_group_escaped) {
    Template("report2.htm", kNamesTemplate);
    params_.CmdID = 2;
    params_.Flags = 6;
    EXPECT_EQ(CountOf(AskParams().page), "3 sites");
    ASSERT_EQ(platform::profile::Profile(site_.root().SettingsFile())
                  .WriteString("UserGroup7fff0001", "Name", "<b>Sales#count#"),
              platform::fs::Error::kSuccess);
    // The group's machines reached two sites.
    EXPECT_EQ(CountOf(AskParams(kSalesBrowser).page), "2 sites (based on group &lt;b&gt;Sales&#35;count&#35;)");
}

TEST_F(WebReportPage, the_legend_follows_ColorBy) {
    engine::TrafficTypeTable& types = engine::TheTrafficTypes();
    types.Clear();
    for (int n = 0; n < 12; ++n) {
        const std::string name = n == 1 ? "<i>Web#subtitle#" : "T" + std::to_string(n);
        ASSERT_TRUE(types.ParseLine(std::to_string(n) + "=" + name + ",FF0000,0,0004" + std::to_string(1000 + n)));
    }
    const auto item = [](const std::string& image, const std::string& name) {
        return "<IMG SRC=\"/images/" + image + ".gif\" HEIGHT=12 WIDTH=12>&nbsp;" + name + "&nbsp;&nbsp;\r\n";
    };
    EXPECT_EQ(engine::WebLegendText(2), item("io0", "Incoming") + item("io1", "Outgoing"));
    EXPECT_EQ(engine::WebLegendText(14),
              item("dne0", "Data") + item("dne1", "Network Overhead") + item("dne2", "Error"));
    EXPECT_EQ(engine::WebLegendText(5), item("r0", "Not Rated") + item("r1", "Neutral") +
                                            item("r2", "Unproductive") + item("r3", "Productive"));
    EXPECT_EQ(engine::WebLegendText(1), "");
    EXPECT_EQ(engine::WebLegendText(7), "");

    // Twelve traffic types go in by pieces, all in table order, the names escaped.
    Template("report1.htm", kUsersTemplate);
    params_.BreakBy = 1;
    params_.ColorBy = 3;
    const Result r = AskParams();
    ASSERT_EQ(r.code, web_rpc::kWebResultPage);
    std::string legend;
    for (int n = 0; n < 12; ++n) {
        legend += item("s" + std::to_string(n), n == 1 ? "&lt;i&gt;Web&#35;subtitle&#35;" : "T" + std::to_string(n));
    }
    EXPECT_NE(r.page.find("09/09/2001 09:00&nbsp;<BR>\r\n" + legend + "</P>"), std::string::npos) << r.page;
    EXPECT_EQ(Occurrences(r.page, "#subtitle#"), 0u);
}

TEST_F(WebReportPage, a_head_without_the_subtitle_shows_no_period_and_other_kinds_no_legend) {
    Template("report1.htm", "<H2>x</H2>#count#<TABLE><TR><TD>#user#</TD></TR><TR><TD>#user#</TD></TR></TABLE>");
    EXPECT_EQ(AskParams().page.find("report from"), std::string::npos);
    Template("report1.htm", kUsersTemplate);
    const std::string page = AskParams().page;
    EXPECT_NE(page.find("<P>report from: 09/09/2001 04:00 to 09/09/2001 09:00</P>"), std::string::npos) << page;
    EXPECT_EQ(page.find("<IMG SRC=\"/images/r0.gif\" HEIGHT=12 WIDTH=12>"), std::string::npos);
}

TEST_F(WebReportPage, a_template_without_a_whole_table_is_the_page_with_its_period_and_count) {
    for (const std::string text : {"<P>#subtitle#</P><P>#count#</P>no table\r\n",
                                   "<P>#subtitle#</P><P>#count#</P><TABLE>no row</TABLE>",
                                   "<P>#subtitle#</P><P>#count#</P><TABLE><TR><TD>#user#</TD></TR> open"}) {
        Template("report1.htm", text);
        std::string expected = text;
        expected.replace(expected.find("#subtitle#"), 10, "report from: 09/09/2001 04:00 to 09/09/2001 09:00");
        expected.replace(expected.find("#count#"), 7, "0 user");
        const Result r = AskParams();
        ASSERT_EQ(r.code, web_rpc::kWebResultPage) << text;
        EXPECT_EQ(r.page, expected);
    }
}

TEST_F(WebReportPage, a_client_not_logged_in_gets_the_login_page_of_its_CmdID) {
    Template("login.htm", "<INPUT NAME=\"CmdID\">");
    params_.CmdID = 8;
    const Result r = AskParams("stranger.example");
    ASSERT_EQ(r.code, web_rpc::kWebResultPage);
    EXPECT_EQ(r.page, "<INPUT NAME=\"CmdID\" VALUE=\"8\">");
}

// ---- group logins

TEST_F(WebReportPage, a_group_login_is_refused_the_IP_table_other_groups_and_other_reports_kinds) {
    Template("report1.htm", kNamesTemplate);
    Template("report3.htm", kNamesTemplate);
    const std::string dummy = site_.root().ProgramDir() + "/dummy.htm";
    struct Case {
        const char* what;
        uint32_t cmd_id;
        uint32_t break_by;
        std::vector<uint32_t> ids;
        uint32_t node = 0;
    };
    const Case cases[] = {
        {"the IP table", 3, 2, {}},
        {"another group's list", 1, 2, {kOffice}},
        {"its group and another", 1, 2, {kSalesTeam, kOffice}},
        {"a machine of its own named in the list", 1, 2, {kSales}},
        {"the IP table under another CmdID", 1, 3, {}},
        {"another group's machine as NodeID", 1, 2, {}, kAccounting},
    };
    for (const Case& c : cases) {
        params_.CmdID = c.cmd_id;
        params_.BreakBy = c.break_by;
        params_.NodeID = c.node;
        const Result r = AskParams(kSalesBrowser, c.ids);
        EXPECT_EQ(r.code, web_rpc::kWebResultNoRight) << c.what;
        EXPECT_EQ(r.path, dummy) << c.what;
    }
    // The database password and the global read-only access see the IP table.
    params_.CmdID = 3;
    params_.BreakBy = 3;
    params_.NodeID = 0;
    EXPECT_EQ(AskParams(kAdmin).code, web_rpc::kWebResultPage);
    EXPECT_EQ(AskParams(kViewer).code, web_rpc::kWebResultPage);
}

TEST_F(WebReportPage, a_group_login_runs_for_its_group_with_an_empty_list_or_its_own_id) {
    Template("report1.htm", kNamesTemplate);
    for (const std::vector<uint32_t>& ids : {std::vector<uint32_t>{}, std::vector<uint32_t>{kSalesTeam}}) {
        const Result r = AskParams(kSalesBrowser, ids);
        ASSERT_EQ(r.code, web_rpc::kWebResultPage);
        EXPECT_NE(r.page.find("[Sales]"), std::string::npos) << r.page;
        EXPECT_NE(r.page.find("[PC2]"), std::string::npos);
        EXPECT_EQ(r.page.find("[Lab]"), std::string::npos) << "not in the group";
        EXPECT_EQ(CountOf(r.page), "2 users (based on group Sales)");
    }
    // The global read-only access sees every machine, without a group in its count.
    EXPECT_EQ(CountOf(AskParams(kViewer).page), "3 users");
}

TEST_F(WebReportPage, the_login_report_is_refused_to_every_login_but_the_database_password) {
    Template("report13.htm", kNamesTemplate);
    params_.CmdID = 13;
    params_.BreakBy = 8;
    params_.TrafficValue = 6;
    EXPECT_EQ(AskParams(kViewer).code, web_rpc::kWebResultNoRight);
    EXPECT_EQ(AskParams(kSalesBrowser).code, web_rpc::kWebResultNoRight);
    EXPECT_EQ(AskParams(kAdmin).code, web_rpc::kWebResultPage);
}

TEST_F(WebReportPage, a_group_login_sees_only_the_mail_of_its_group) {
    Template("report23.htm", kNamesTemplate);
    engine::Settings().EmailSubject = 1;  // the access log gets its Subject column
    OpenLog();
    Add({Access(At(1, 5), kSales, kShop, "FROM:<ann@corp.example>TO:<bob@far.example>", 500, 3, 11, 0),
         Access(At(1, 9), kLab, kShop, "FROM:<eve@corp.example>TO:<carl@far.example>", 500, 3, 11, 0)});
    engine::Settings().EmailSubject = 0;
    params_.CmdID = 23;
    params_.BreakBy = 11;
    params_.BaseCode = 4;
    const Result all = AskParams(kAdmin);
    EXPECT_NE(all.page.find("bob@far.example"), std::string::npos) << all.page;
    EXPECT_NE(all.page.find("carl@far.example"), std::string::npos);
    const Result group = AskParams(kSalesBrowser);
    ASSERT_EQ(group.code, web_rpc::kWebResultPage);
    EXPECT_NE(group.page.find("bob@far.example"), std::string::npos) << group.page;
    EXPECT_EQ(group.page.find("carl@far.example"), std::string::npos);
    EXPECT_EQ(CountOf(group.page), "Total 1 (based on group Sales)");
}

// ---- malformed requests

TEST_F(WebReportPage, malformed_requests_are_logged_re_formatted_and_give_no_page) {
    Template("report1.htm", kNamesTemplate);
    const std::string whole = RequestText({kSales});
    struct Case {
        const char* what;
        std::string text;
        std::string logged;
    };
    const std::string fields = console::FormatReportParams(params_);
    const Case cases[] = {
        {"17 fields", fields.substr(0, fields.rfind(' ')), ""},
        {"words after the last id", whole + " more", ""},
        {"a second id where one was announced", whole + " 3", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        const std::string before = Log();
        const Result r = Ask(c.text);
        EXPECT_EQ(r.code, web_rpc::kWebResultNone) << c.what;
        EXPECT_EQ(r.path, "") << c.what;
        EXPECT_GT(Log().size(), before.size()) << c.what;
    }
    // The logged text is the request as read: its fields and ids.
    EXPECT_NE(Log().find(":" + whole + "\n"), std::string::npos) << Log();
    console::ReportParams seventeen = params_;
    seventeen.NodeCount = 0;
    EXPECT_NE(Log().find(":" + console::FormatReportParams(seventeen) + "\n"), std::string::npos);
}

TEST_F(WebReportPage, a_long_list_of_ids_is_logged_below_1024_characters) {
    std::vector<uint32_t> ids(200, 4000000000u);
    Ask(RequestText(ids) + " x");
    std::string line = Log();
    line = line.substr(line.find(":1 ") + 1);
    line.pop_back();
    EXPECT_LT(line.size(), engine::kLoggedRequestLimit);
    EXPECT_GT(line.size(), engine::kLoggedRequestLimit - 12);
    EXPECT_EQ(line.rfind(" 4000000000"), line.size() - 11);
}

TEST_F(WebReportPage, a_request_that_ends_before_its_ids_runs_with_the_ids_it_has) {
    Template("report1.htm", kNamesTemplate);
    console::ReportParams p = params_;
    p.NodeCount = 2;
    const std::string text = console::FormatReportParams(p) + console::FormatNodeId(kSalesTeam);
    const Result r = Ask(text);
    ASSERT_EQ(r.code, web_rpc::kWebResultPage);
    EXPECT_NE(r.page.find("[PC2]"), std::string::npos) << r.page;
    // Lab is in no group: a zero id standing for the missing one would let it through.
    EXPECT_EQ(r.page.find("[Lab]"), std::string::npos);
    EXPECT_EQ(CountOf(r.page), "2 users");
}

// ---- templates

TEST_F(WebReportPage, the_mail_template_follows_the_registrys_Email_Subject) {
    Template("report23.htm", "plain #count#");
    Template("reportA1.htm", "with subjects #count#");
    params_.CmdID = 23;
    params_.BreakBy = 2;
    engine::Settings().EmailSubject = 1;
    EXPECT_EQ(AskParams().page, "with subjects Total 0");
    engine::Settings().EmailSubject = 0;
    EXPECT_EQ(AskParams().page, "plain Total 0");
}

TEST_F(WebReportPage, a_missing_template_is_logged_and_gives_no_page) {
    params_.CmdID = 9;
    const Result r = AskParams();
    EXPECT_EQ(r.code, web_rpc::kWebResultNone);
    EXPECT_EQ(r.path, "");
    EXPECT_NE(Log().find("Error: can't create file " + site_.root().ProgramDir() + "/report9.htm."),
              std::string::npos)
        << Log();
}

}  // namespace
}  // namespace web_page_test
