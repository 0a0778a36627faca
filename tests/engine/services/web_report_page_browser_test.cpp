// Report pages in headless Chromium: captured names, URLs and mail subjects that carry markup,
// script, event handlers and "javascript:" addresses stay text in the browser's DOM; the chart
// page, served with its document root over loopback, shows a main.jpg that decodes. Skipped
// where chromium is not installed.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "engine/identity/identity_tables.h"
#include "engine/core/temp_directory.h"
#include "platform/process/captured_run.h"
#include "tests/engine/services/web_report_page_fixture.h"
#include "tests/rating/python_http_server.h"
#include "tests/support/chromium.h"

namespace web_page_test {
namespace {

constexpr char kHostPayload[] = "<i id=\"pwn1\">x</i>";  // fits a machine name's 39 characters
constexpr char kUrlPayload[] = "http://shop.example/<script>document.body.id='pwn2'</script>";
constexpr char kLinkPayload[] = "javascript:document.body.id='pwn4'";
constexpr char kSubjectPayload[] = "Hi <img src=x onerror=\"document.body.className='pwn3'\">";

class ReportPageInBrowser : public WebReportPageTest {
  protected:
    void SetUp() override {
        if (!test_support::HaveChromium()) GTEST_SKIP() << "chromium is not installed";
        InstallTemplates();
        profile_ = site_.root().ProgramDir() + "/chromium-profile";
    }

    std::string profile_;
};

TEST_F(ReportPageInBrowser, captured_markup_script_and_javascript_addresses_stay_text) {
    ASSERT_GE(engine::Identities().SetMachineName(kLab, kHostPayload), 0);
    OpenStats({Rated(kSales, kShop, At(0, 60))});
    engine::Settings().EmailSubject = 1;  // the access log gets its Subject column
    OpenLog();
    Add({Access(At(0, 5), kLab, kShop, kUrlPayload, 3000, 10),
         Access(At(0, 6), kLab, kShop, kLinkPayload, 3000, 10)});
    records::AccessLogRecord mail =
        Access(At(1, 5), kLab, kShop, "FROM:<ann@corp.example>TO:<bob@far.example>", 500, 3, 11, 0);
    std::snprintf(mail.subject, sizeof mail.subject, "%s", kSubjectPayload);
    Add({mail});

    struct Case {
        uint32_t cmd_id;
        uint32_t break_by;
        uint32_t base_code;
        uint32_t flags;
        const char* shows;  // the payload as text in the dumped DOM
    };
    const Case cases[] = {
        {6, 7, 1, 0, "&lt;i id=\"pwn1\"&gt;x&lt;/i&gt;"},  // the URL listing names the host
        {6, 7, 1, 0, "&lt;script&gt;document.body.id='pwn2'&lt;/script&gt;"},
        {6, 7, 1, 0, "javascript:document.body.id='pwn4'"},
        {23, 11, 4, 0, "Hi &lt;img src=x onerror=\"document.body.className='pwn3'\"&gt;"},
    };
    for (const Case& c : cases) {
        params_.CmdID = c.cmd_id;
        params_.BreakBy = c.break_by;
        params_.BaseCode = c.base_code;
        params_.Flags = c.flags;
        params_.Options = 0xD0000;
        const Result r = AskParams();
        ASSERT_EQ(r.code, web_rpc::kWebResultPage);
        // Named as HTML, as the web extension sends it with its text/html header.
        const std::string html = site_.root().ProgramDir() + "/page.htm";
        std::ofstream(html, std::ios::binary) << r.page;
        const std::string dom = test_support::DumpDom("file://" + html, profile_, 3000);
        ASSERT_NE(dom.find("</table>"), std::string::npos) << dom;
        EXPECT_NE(dom.find(c.shows), std::string::npos) << c.shows << "\n" << dom;
        for (const char* marker : {"<i id=\"pwn1\">", "id=\"pwn2\"", "class=\"pwn3\"", "id=\"pwn4\"",
                                   "<script>", "<img src=\"x\""}) {
            EXPECT_EQ(dom.find(marker), std::string::npos) << marker << "\n" << dom;
        }
        EXPECT_FALSE(std::regex_search(dom, std::regex("href=\"\\s*javascript:", std::regex::icase))) << dom;
    }
}

TEST_F(ReportPageInBrowser, the_chart_page_shows_a_main_jpg_that_decodes) {
    const std::string root = site_.root().ProgramDir() + "/htdocs";
    std::filesystem::create_directories(root + "/images");
    for (const auto& image : std::filesystem::directory_iterator(WebFiles() / "images")) {
        std::filesystem::copy_file(image.path(), root + "/images/" + image.path().filename().string());
    }
    ASSERT_EQ(platform::profile::Profile(site_.root().SettingsFile()).WriteString("VTLDATA", "WebServerRoot", root),
              platform::fs::Error::kSuccess);
    ASSERT_TRUE(engine::MakeEngineTempDirectory());
    OpenStats({Record(kSales, kShop, 100, 2000, kTcp, 80, At(0, 60))});
    params_.CmdID = 20;
    params_.BreakBy = 13;
    params_.Flags = 1;
    params_.ColorBy = 3;
    params_.TrafficKind = 3;
    params_.TrafficValue = static_cast<uint32_t>(-1);
    const Result r = AskParams();
    ASSERT_EQ(r.code, web_rpc::kWebResultPage);
    ASSERT_TRUE(std::filesystem::exists(root + "/main.jpg"));

    // The page as the web server's client gets it, with a look at the image once it has loaded.
    std::ofstream(root + "/page.htm", std::ios::binary)
        << r.page
        << "<script>window.addEventListener('load', function () {"
           " var i = document.querySelector('img[src^=\"/main.jpg\"]');"
           " document.body.setAttribute('data-chart', i ? i.naturalWidth + 'x' + i.naturalHeight : 'none');"
           "});</script>";
    rating::test_http::PythonHttpServer server(root);
    ASSERT_TRUE(server.serving());
    const std::string dom = test_support::DumpDom(server.Url("/page.htm"), profile_, 3000);
    EXPECT_NE(dom.find("data-chart=\"600x300\""), std::string::npos) << dom;
    EXPECT_TRUE(std::regex_search(dom, std::regex("<img src=\"/main\\.jpg\\?[0-9]+\" width=\"600\" height=\"300\">")))
        << dom;
}

}  // namespace
}  // namespace web_page_test
