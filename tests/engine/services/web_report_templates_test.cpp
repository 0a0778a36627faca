// The installed web files: the login page and every report form post with method POST, each
// form holds exactly the markers its number needs and only fields the web extension reads; every
// report template fills without error on the fixture's statistics and access log, with its
// header row and its rows, and leaves no placeholder behind.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "engine/core/engine_settings.h"
#include "engine/services/web_pages.h"
#include "include/records/stats_record.h"
#include "tests/engine/services/web_report_page_fixture.h"

namespace web_page_test {
namespace {

constexpr char kGroupsMarker[] = "<SELECT NAME=\"Groups\">";
constexpr char kUserMarker[] = "<SELECT NAME=\"User\">";
constexpr char kSinceMarker[] = "NAME=\"Since\"";
constexpr char kUntilMarker[] = "NAME=\"Until\"";

bool HasGroups(int n) {
    return std::set<int>{1, 2, 4, 10, 11, 14, 20, 25, 26}.count(n) != 0;
}
bool HasUsers(int n) { return std::set<int>{6, 8, 12, 27}.count(n) != 0; }
bool HasDates(int n) { return std::set<int>{15, 16, 17, 18, 19, 21}.count(n) == 0; }

std::string Installed(const std::string& name) {
    return test_support::ReadFile((WebFiles() / name).string());
}

// The form fields the web extension reads.
const std::set<std::string>& ExtensionFields() {
    static const std::set<std::string> fields = {
        "Submit", "Password", "CmdID", "Type", "VTLREQUEST", "TrafficType", "Measure", "UserGroup",
        "Groups", "Date", "Since", "Until", "Traffic", "Category", "Application",
        "ExcludeIntranet", "ShowMainDestination", "IncludeBaseline", "Baseline", "IncludeCost",
        "Cost", "ColorBy", "All", "User", "Site", "ShowName", "BreakBy", "ShowBar", "MaxRow",
        "Style", "SortOrder", "NetSensor"};
    return fields;
}

// Every FORM posts, and every field name is one the extension reads.
void ExpectPostingForm(const std::string& name, const std::string& text) {
    const std::regex form("<FORM([^>]*)>");
    size_t forms = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), form); it != std::sregex_iterator(); ++it) {
        ++forms;
        EXPECT_NE((*it)[1].str().find("METHOD=\"POST\""), std::string::npos) << name;
        EXPECT_NE((*it)[1].str().find("ACTION=\"/cgi-bin/vtlhttp.dll\""), std::string::npos) << name;
    }
    EXPECT_EQ(forms, 1u) << name;
    const std::regex field("NAME=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), field); it != std::sregex_iterator(); ++it) {
        EXPECT_EQ(ExtensionFields().count((*it)[1].str()), 1u) << name << ": " << (*it)[1].str();
    }
}

using InstalledWebFiles = WebReportPageTest;

TEST_F(InstalledWebFiles, the_login_page_posts_its_password_and_gets_its_CmdID) {
    InstallTemplates();
    const std::string login = Installed("login.htm");
    ExpectPostingForm("login.htm", login);
    EXPECT_NE(login.find("TYPE=\"PASSWORD\" NAME=\"Password\""), std::string::npos);
    EXPECT_NE(login.find("NAME=\"Submit\" VALUE=\"Login\""), std::string::npos);
    web_rpc::Page page;
    ASSERT_EQ(engine::MakeLoginPage(12, page), web_rpc::kWebResultPage);
    const std::string plain = test_support::ReadFile(web_rpc::PageText(page));
    EXPECT_NE(plain.find("NAME=\"CmdID\" VALUE=\"12\">"), std::string::npos);
    EXPECT_EQ(plain.find(engine::kWrongPasswordLine), std::string::npos);
    // After a wrong password the line saying so stands above the form.
    ASSERT_EQ(engine::MakeLoginPage(12, page, true), web_rpc::kWebResultPage);
    const std::string wrong = test_support::ReadFile(web_rpc::PageText(page));
    EXPECT_LT(wrong.find(engine::kWrongPasswordLine), wrong.find("<FORM"));
    EXPECT_NE(wrong.find("NAME=\"CmdID\" VALUE=\"12\">"), std::string::npos);
}

TEST_F(InstalledWebFiles, each_form_holds_exactly_the_markers_its_number_needs_and_posts) {
    InstallTemplates();
    for (int n = 1; n <= 27; ++n) {
        std::vector<std::string> names = {"form" + std::to_string(n) + ".htm"};
        if (HasGroups(n)) names.push_back("form" + std::to_string(n) + "a.htm");
        for (const std::string& name : names) {
            const std::string text = Installed(name);
            ExpectPostingForm(name, text);
            EXPECT_EQ(Occurrences(text, kGroupsMarker), HasGroups(n) ? 1u : 0u) << name;
            EXPECT_EQ(Occurrences(text, kUserMarker), HasUsers(n) ? 1u : 0u) << name;
            EXPECT_EQ(Occurrences(text, kSinceMarker), HasDates(n) ? 1u : 0u) << name;
            EXPECT_EQ(Occurrences(text, kUntilMarker), HasDates(n) ? 1u : 0u) << name;
            if (HasDates(n)) {
                EXPECT_NE(text.find("NAME=\"Submit\" VALUE=\"Submit Report\""), std::string::npos) << name;
                EXPECT_NE(text.find("NAME=\"CmdID\" VALUE=\"" + std::to_string(n) + "\""), std::string::npos)
                    << name;
            } else {
                EXPECT_NE(text.find("NAME=\"Submit\" VALUE=\"ReportForm\""), std::string::npos) << name;
            }
        }
        // Filled for the database password and for a group: every marker got its insert.
        for (const char* client : {kAdmin, kSalesBrowser}) {
            web_rpc::Page page;
            ASSERT_EQ(engine::WebReportForm(n, page, client), web_rpc::kWebResultPage) << n;
            const std::string filled = test_support::ReadFile(web_rpc::PageText(page));
            if (HasGroups(n)) {
                EXPECT_NE(filled.find(std::string(kGroupsMarker) + "\r\n<OPTION VALUE="), std::string::npos) << n;
            }
            if (HasUsers(n)) {
                EXPECT_NE(filled.find(std::string(kUserMarker) + "\r\n<OPTION VALUE=\"0\" SELECTED>All Users"),
                          std::string::npos)
                    << n;
            }
            if (HasDates(n)) {
                EXPECT_NE(filled.find(std::string(kSinceMarker) + " VALUE=\"09/"), std::string::npos) << n;
                EXPECT_NE(filled.find(std::string(kUntilMarker) + " VALUE=\"09/"), std::string::npos) << n;
            }
        }
    }
}

// A request of each report kind, as the web extension builds it for its form.
struct ReportCase {
    std::string name;  // the template
    uint32_t cmd_id;
    uint32_t break_by;
    uint32_t flags;
    uint32_t color_by;
    uint32_t traffic_value = 0;
    uint32_t base_code = 0;
    const char* shows = "";  // a text the rows must hold
};

TEST_F(InstalledWebFiles, each_report_template_fills_with_its_header_and_rows) {
    InstallTemplates();
    const std::string root = site_.root().ProgramDir() + "/htdocs";
    ASSERT_EQ(platform::fs::CreateDirectory(root), platform::fs::Error::kSuccess);
    ASSERT_EQ(platform::profile::Profile(site_.root().SettingsFile()).WriteString("VTLDATA", "WebServerRoot", root),
              platform::fs::Error::kSuccess);
    StatsRecord event = records::StatsEvent::Make(4, At(1, 10));
    event.id1 = kSales;
    event.id2 = kShop;
    OpenStats({Rated(kSales, kShop, At(0, 60)), Rated(kPc2, kNews, At(1, 30)),
               Record(kLab, kShop, 100, 2000, kTcp, 80, At(2, 10)), event});
    engine::Settings().EmailSubject = 1;  // the access log gets its Subject column
    OpenLog();
    Add({Access(At(0, 5), kSales, kShop, "http://www.example.com/a", 3000, 10),
         Access(At(0, 15), kPc2, kNews, "/b", 1000, 5),
         Access(At(1, 5), kSales, kShop, "FROM:<ann@corp.example>TO:<bob@far.example>", 500, 3, 11, 0)});

    std::vector<ReportCase> cases;
    for (const uint32_t n : {1u, 2u, 8u, 9u, 15u, 16u, 17u, 18u, 19u, 21u}) {
        const bool sites = n == 2 || n == 9;
        cases.push_back({"", n, 2, sites ? 6u : 4u, 5, 0, 0, sites ? "[news.example.org]" : "[PC2]"});
    }
    cases.push_back({"", 1, 1, 4, 5, 0, 0, "/images/r3.gif"});
    cases.push_back({"", 3, 3, 0, 1, 0, 0, "10.1.0.3"});
    cases.push_back({"", 4, 5, 4, 5, 0, 0, "09/09/2001"});
    cases.push_back({"", 5, 4, 4, 5, 0, 0, "9/9/2001"});
    cases.push_back({"", 5, 2, 4, 5, 0, 0, "[Sales]"});
    cases.push_back({"", 6, 7, 0, 1, 0, 0, "[www.example.com]"});
    cases.push_back({"", 7, 7, 2, 1, 0, 0, "www.example.com"});
    cases.push_back({"", 10, 9, 4, 5, 0, 0, "Productive"});
    cases.push_back({"", 11, 9, 4, 4, 0, 0, "Shopping"});
    cases.push_back({"", 12, 8, 0, 1, 4, 0, "[Sales]"});
    cases.push_back({"", 13, 8, 0, 1, 4, 0, "www.example.com"});
    cases.push_back({"", 14, 2, 5, 6, 0, 0, "80"});
    cases.push_back({"", 20, 13, 1, 3, 0, 0, "<IMG SRC=\"/main.jpg?"});
    cases.push_back({"", 22, 11, 0, 1, 0, 3, "bob@far.example"});
    cases.push_back({"report23.htm", 23, 11, 0, 1, 0, 4, "bob@far.example"});
    cases.push_back({"", 23, 11, 0, 1, 0, 4, "bob@far.example"});
    for (const uint32_t n : {24u, 25u, 26u, 27u}) cases.push_back({"", n, 12, 0, 1, 0, 5 + n % 3, "[Sales]"});

    const std::regex placeholder("#[a-z %-]+#");
    for (const ReportCase& c : cases) {
        params_ = console::ReportParams{};
        params_.CmdID = c.cmd_id;
        params_.Since = static_cast<int32_t>(At(0, 0));
        params_.Until = static_cast<int32_t>(At(20, 0));
        params_.Flags = c.flags;
        params_.Options = 0x10000;
        params_.BreakBy = c.break_by;
        params_.SortOrder = 3;
        params_.ColorBy = c.color_by;
        params_.TrafficValue = c.traffic_value;
        params_.BaseCode = c.base_code;
        std::string name = c.name;
        if (name.empty()) name = c.cmd_id == 23 ? "reportA1.htm" : "report" + std::to_string(c.cmd_id) + ".htm";
        engine::Settings().EmailSubject = c.name.empty() ? 1 : 0;
        const Result r = AskParams();
        ASSERT_EQ(r.code, web_rpc::kWebResultPage) << name;
        const std::string where = name + " BreakBy " + std::to_string(c.break_by) + "\n" + r.page + Log();
        EXPECT_FALSE(std::regex_search(r.page, placeholder)) << where;
        EXPECT_NE(r.page.find("report from: 09/09/2001 04:00 to 09/09/2001 09:00"), std::string::npos) << where;
        // The header row holds titles in bold; the chart page's first row is its frame.
        const size_t table = r.page.find("<TABLE");
        ASSERT_NE(table, std::string::npos) << where;
        if (c.break_by != 13) {
            EXPECT_NE(r.page.find("<TD><B>", table), std::string::npos) << where;
        }
        EXPECT_NE(r.page.find(c.shows, table), std::string::npos) << where;
        EXPECT_NE(r.page.find("</TABLE>", table), std::string::npos) << where;
    }
}

}  // namespace
}  // namespace web_page_test
