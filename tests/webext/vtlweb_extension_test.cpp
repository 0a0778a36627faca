// libVtlHttp.so hosted by vtlweb's server on loopback, against a scripted engine server that
// records each call: every action's messages, what each result sends, keeps or deletes, page
// paths that are not the engine's temporary files, and the site look-up.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/fs/machine_root.h"
#include "platform/isapi/web_server.h"
#include "tests/platform/isapi/vtlweb_fixture.h"
#include "tests/support/machine_root.h"
#include "tests/webext/scripted_web_rpc.h"
#include "webext/page_file.h"

namespace webext_test {
namespace {

namespace isapi = platform::isapi;

constexpr char kScript[] = "/cgi-bin/vtlhttp.dll";

class VtlwebExtensionTest : public test_support::MachineRootTest {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkdir(platform::fs::TempDir().c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(platform::fs::WebPageDir().c_str(), 0700), 0);
        isapi::WebServerOptions options;
        options.listen_address = "127.0.0.1";
        options.port = 0;
        options.document_root = docroot_.Path();
        server_ = std::make_unique<isapi::WebServer>(options);
        ASSERT_TRUE(server_->Start()) << server_->error();
        ASSERT_TRUE(server_->extension_loaded());
    }
    void TearDown() override { server_->Stop(); }

    // The page body between the extension's frame.
    std::string Inner(const isapi::test::HttpAnswer& answer) {
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.headers.count("content-type") ? answer.headers.at("content-type") : "", "text/html");
        const std::string start = "<HTML>\r\n\r\n<HEAD><TITLE>Vantrel</TITLE></HEAD>\r\n\r\n<BODY>\r\n\r\n";
        const std::string end = "</BODY>\r\n\r\n</HTML>\r\n";
        const std::string& b = answer.body;
        if (b.size() < start.size() + end.size() || b.compare(0, start.size(), start) != 0 ||
            b.compare(b.size() - end.size(), end.size(), end) != 0) {
            ADD_FAILURE() << b;
            return b;
        }
        return b.substr(start.size(), b.size() - start.size() - end.size());
    }

    std::string Post(const std::string& body) {
        return Inner(isapi::test::Post(server_->port(), kScript, body));
    }

    // A page file where the engine hands pages over.
    std::string TempFile(const std::string& name, const std::string& contents) {
        const std::string path = platform::fs::WebPageDir() + "/" + name;
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    test_support::TempDir docroot_{"vtl-docroot"};
    std::unique_ptr<isapi::WebServer> server_;
};

TEST(VtlHttpLibrary, says_it_is_VTLHTTP_version_4_0_when_loaded) {
    isapi::ExtensionHost host;
    ASSERT_TRUE(host.Load(isapi::kExtensionLibrary)) << host.error();
    EXPECT_EQ(host.version().extension_version, isapi::MakeExtensionVersion(4, 0));
    EXPECT_STREQ(host.version().description, "VTLHTTP");
}

TEST_F(VtlwebExtensionTest, each_action_shows_its_message_when_the_engine_answers_0) {
    ScriptedWebRpc engine;
    engine.result = 0;
    ASSERT_TRUE(engine.Start());
    struct Case {
        const char* body;
        const char* shows;
        const char* call;  // the operation called, or ""
    };
    const Case cases[] = {
        {"Submit=Login&Password=pw", "Login fail", "WebLogin"},
        {"Submit=Login", "Missing field password", ""},
        {"Submit=Logout", "Logout fail", "WebLogout"},
        {"Submit=ReportForm&Type=3", "Report Form is not available", "WebReportForm"},
        {"Submit=ReportForm", "Missing field report type", ""},
        {"Submit=ReportForm&Type=28", "Unknown Report", ""},
        {"Submit=ReportForm&Type=0", "Unknown Report", ""},
        {"Submit=VTLREQUEST&VTLREQUEST=1+0:0:0", "", "WebRunRequest"},
        {"Submit=VTLREQUEST", "Missing field VTLREQUEST", ""},
        {"Submit=Submit+Report&CmdID=3", "", "WebRunRequest"},
        {"Submit=Submit+Report&CmdID=15", "Unknown report type", ""},
        {"Submit=Something", "", ""},
    };
    std::size_t calls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(Post(c.body), c.shows);
        const auto recorded = engine.Calls();
        if (*c.call != '\0') {
            ASSERT_EQ(recorded.size(), calls + 1);
            EXPECT_EQ(recorded.back().operation, c.call);
            EXPECT_EQ(recorded.back().client_id, "127.0.0.1");
            ++calls;
        } else {
            EXPECT_EQ(recorded.size(), calls);
        }
    }
    // The form number and the built request as the engine got them.
    const auto recorded = engine.Calls();
    EXPECT_EQ(recorded[2].number, 3);
    EXPECT_EQ(recorded[3].text, "1 0:0:0");
    EXPECT_EQ(recorded[4].text, "3 0:0:0 0 10000 1 0 0 3:1:1 -1 0 0 10 0 0");
}

TEST_F(VtlwebExtensionTest, each_result_sends_keeps_deletes_or_tells_as_it_should) {
    ScriptedWebRpc engine;
    ASSERT_TRUE(engine.Start());
    const std::string page(1000, 'P');  // more than one piece of 255 bytes

    engine.result = 2;
    engine.path = TempFile("vtl1.htm", page);
    EXPECT_EQ(Post("Submit=Logout"), page);
    EXPECT_FALSE(std::filesystem::exists(engine.path));

    engine.result = 1;
    engine.path = TempFile("vtl2.htm", "kept page");
    EXPECT_EQ(Post("Submit=ReportForm&Type=5"), "kept page");
    EXPECT_TRUE(std::filesystem::exists(engine.path));

    // Result 4 names the template dummy.htm: it is neither opened nor deleted.
    engine.result = 4;
    engine.path = machine_root_.WriteProgramFile("dummy.htm", "dummy");
    EXPECT_EQ(Post("Submit=VTLREQUEST&VTLREQUEST=1"), "You don't have the access right to this report!");
    EXPECT_TRUE(std::filesystem::exists(engine.path));

    engine.result = -1;
    EXPECT_EQ(Post("Submit=Logout"), "Vantrel service is not running.");
    engine.result = -5;
    EXPECT_EQ(Post("Submit=Logout"), "Error.");

    // A positive result with no path shows the action's message.
    engine.result = 2;
    engine.path = "";
    EXPECT_EQ(Post("Submit=Logout"), "Logout fail");
}

TEST_F(VtlwebExtensionTest, a_path_outside_the_temporary_directory_is_neither_sent_nor_deleted) {
    ScriptedWebRpc engine;
    ASSERT_TRUE(engine.Start());
    engine.result = 2;
    const std::string outside = machine_root_.WriteProgramFile("secret.txt", "not for browsers");
    const std::string link = platform::fs::WebPageDir() + "/vtl-link.htm";
    ASSERT_EQ(::symlink(outside.c_str(), link.c_str()), 0);
    const std::string in_temp = platform::fs::TempDir() + "/vtlA001.TMP";
    std::ofstream(in_temp, std::ios::binary) << "the engine's own";
    const std::string paths[] = {
        outside,
        platform::fs::WebPageDir() + "/../../program/secret.txt",
        link,
        "secret.txt",
        in_temp,  // the engine's temporary directory, where pages are written, is not the page folder
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        engine.path = path;
        EXPECT_EQ(Post("Submit=Logout"), "Error.");
    }
    EXPECT_EQ(test_support::ReadFile(outside), "not for browsers");
    EXPECT_EQ(test_support::ReadFile(in_temp), "the engine's own");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST_F(VtlwebExtensionTest, with_no_engine_the_browser_is_told_the_service_is_not_running) {
    EXPECT_EQ(Post("Submit=Login&Password=pw"), "Vantrel service is not running.");
    EXPECT_EQ(Post("Submit=Submit+Report&CmdID=9&Site=www.example.com"),
              "Vantrel service is not running.");
}

TEST_F(VtlwebExtensionTest, an_unknown_site_ends_submit_report_without_a_report_call) {
    ScriptedWebRpc engine;
    engine.site_result = 0;
    ASSERT_TRUE(engine.Start());
    EXPECT_EQ(Post("Submit=Submit+Report&CmdID=9&Site=nowhere.example"), "Unknown site");
    auto calls = engine.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].operation, "WebLookupSite");
    EXPECT_EQ(calls[0].text, "nowhere.example");

    engine.site_result = static_cast<std::int32_t>(0x80000007u);
    engine.result = 0;
    EXPECT_EQ(Post("Submit=Submit+Report&CmdID=9&Site=known.example&UserGroup=2&Groups=2147418114"), "");
    calls = engine.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].operation, "WebRunRequest");
    EXPECT_EQ(calls[2].text, "9 0:0:0 c d0000 1 0 2147483655 2:3:5 -1 0 0 10 0 1 2147418114");
}

TEST_F(VtlwebExtensionTest, a_login_sent_in_the_query_string_calls_nothing) {
    ScriptedWebRpc engine;
    ASSERT_TRUE(engine.Start());
    EXPECT_EQ(Inner(isapi::test::Get(server_->port(),
                                     std::string(kScript) + "?Submit=Login&Password=secret")),
              "Missing field password");
    EXPECT_TRUE(engine.Calls().empty());
}

}  // namespace
}  // namespace webext_test
