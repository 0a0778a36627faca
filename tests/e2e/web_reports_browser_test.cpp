// The web reports end to end: the engine plays a shared capture through vtlsrv with its real web
// RPC server and the installed templates; vtlweb, started as the program it is with libVtlHttp.so
// beside it, serves browsers on loopback; headless Chromium posts the login form, gets the report
// form, submits it and gets the report's table; after logout a report request gets the login
// page; no page file is left in the engine's temporary directory. Skipped where chromium or the
// capture is missing.

#include <gtest/gtest.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "engine/core/engine_lifecycle.h"
#include "engine/core/engine_load.h"
#include "engine/core/engine_state.h"
#include "engine/core/host_reports.h"
#include "engine/core/time_now.h"
#include "engine/net/local_addresses.h"
#include "engine/net/subnet_table.h"
#include "include/password/password_digest.h"
#include "platform/runtime/live_threads.h"
#include "include/records/stats_header.h"
#include "include/records/stats_record.h"
#include "platform/fs/machine_root.h"
#include "platform/process/captured_run.h"
#include "tests/e2e/played_capture.h"
#include "tests/platform/isapi/vtlweb_fixture.h"
#include "tests/support/chromium.h"
#include "tests/support/shared_captures.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kPassword[] = "reports 2001";

// The page with a script that runs when it has loaded: the browser's user at work.
std::string WithScript(const std::string& page, const std::string& script) {
    return "<HTML><BODY>" + page + "<SCRIPT>window.onload = function () {" + script +
           "};</SCRIPT></BODY></HTML>";
}

class WebReportsEndToEnd : public e2e_test::PlayedCaptureTest {
protected:
    void SetUp() override {
        PlayedCaptureTest::SetUp();
        if (!test_support::HaveChromium()) GTEST_SKIP() << "chromium is not installed";
        if (own_network_namespace_) {
            ASSERT_TRUE(e2e_test::BringUpLoopback());
        }
    }
    void TearDown() override {
        if (vtlweb_.pid() > 0) vtlweb_.Terminate();
        PlayedCaptureTest::TearDown();
    }

    // The installed templates in the program directory, and a statistics file whose header holds
    // the digest of the database password.
    void InstallWebFiles() {
        const std::filesystem::path web = test_support::SourceDir() / "resources/web";
        for (const auto& entry : std::filesystem::directory_iterator(web)) {
            if (entry.is_regular_file()) {
                std::filesystem::copy_file(entry.path(), std::filesystem::path(root().ProgramDir()) / entry.path().filename());
            }
        }
        const records::StatsHeaderBytes header =
            records::EncodeStatsHeader(password::DigestBytes(password::PasswordDigest(kPassword)));
        root().WriteProgramFile("VTLDBASE.VR", std::string(header.begin(), header.end()));
    }

    // The engine stopped and forgotten as a fresh load of its library finds it, machine root and
    // statistics file kept.
    void RestartEngine() {
        engine::StopEngine();
        if (engine::EngineStarted()) engine_test::WaitUntil([] { return engine::ShutdownCompleted(); });
        engine_test::WaitUntil([] { return platform::runtime::LiveThreadCount() == 0; });
        engine::ResetEngineForTests();
        engine::ForgetEngineLoad();
        engine::RegisterStatusCallback(nullptr);
        engine::LocalSubnets().Clear();
        engine::ResetLocalAddresses();
        engine::ForgetTimeNow();
        engine::StopEvent().Reset();
    }

    // Serves `page` from the document root and lets Chromium open it.
    std::string Browse(const std::string& name, const std::string& page) {
        std::ofstream(docroot_.Join(name), std::ios::binary) << page;
        return test_support::DumpDom("http://127.0.0.1:" + std::to_string(vtlweb_.port()) + "/" + name,
                                     root().Root() + "/chromium-profile", 10000);
    }

    test_support::TempDir docroot_{"vtl-htdocs"};
    platform::isapi::test::VtlwebProcess vtlweb_;
};

TEST_F(WebReportsEndToEnd, a_browser_logs_in_gets_a_report_and_logs_out) {
    VTL_REQUIRE_SHARED_CAPTURE(capture, "pcapfix/test.pcap");
    const e2e_test::PlayedFile played = e2e_test::MakePlayedFile(capture, root().Root());
    ASSERT_FALSE(played.path.empty());
    Configure(played.path);
    InstallWebFiles();
    ASSERT_TRUE(StartVtlsrv());
    // The capture played to its end: the engine writes its connections as it stops.
    const e2e_test::EngineOutcome played_out = RunEngine();
    ASSERT_TRUE(played_out.sentinel_counted);
    ASSERT_TRUE(std::any_of(played_out.stats.begin(), played_out.stats.end(), [](const records::StatsRecord& r) {
        return r.type != records::StatsEvent::kType && (r.volume1 != 0 || r.volume2 != 0);
    }));
    // And started again, as the service runs on, to serve the browsers from what it stored.
    RestartEngine();
    ASSERT_TRUE(Load());
    ASSERT_EQ(ServeInit(), 1);

    // Run as root, vtlweb serves as "nobody": the document root and the way to the engine's
    // socket must be open to it, as on an installation.
    platform::isapi::test::LetTheWebServerRead(docroot_.Path());
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(root().Root().c_str(), 0711), 0);
    }
    ASSERT_TRUE(vtlweb_.Start(platform::fs::BesideExecutable("vtlweb"),
                              {"--port", "0", "--listen", "127.0.0.1", "--root", docroot_.Path()}));

    // The engine's login page as a browser has it, its password typed in and its button pressed.
    const std::string login_page = test_support::ReadFile(root().ProgramDir() + "/login.htm");
    const std::string form = Browse(
        "login.htm", WithScript(login_page, std::string("document.forms[0].Password.value = '") +
                                                kPassword +
                                                "'; document.querySelector('input[value=Login]').click();"));
    ASSERT_NE(form.find("Submit Report"), std::string::npos) << form;
    ASSERT_NE(form.find("Top users"), std::string::npos) << form;

    // The form page it got, with "Last day" chosen and Submit Report pressed.
    const std::size_t body = form.find("<body>");
    const std::size_t end = form.rfind("</body>");
    ASSERT_NE(body, std::string::npos);
    const std::string report = Browse(
        "form.htm", WithScript(form.substr(body + 6, end - body - 6),
                               "document.forms[0].Date.value = '1'; document.forms[0].Measure.value = '1'; "
                               "document.querySelector('input[value=\"Submit Report\"]').click();"));
    ASSERT_NE(report.find("<table"), std::string::npos) << report;
    // A numbered row of the report: the capture's one local machine, named by its address.
    EXPECT_NE(report.find("172.21.0.1"), std::string::npos) << report;
    EXPECT_TRUE(std::regex_search(report, std::regex("<td align=\"right\">1</td>", std::regex::icase)))
        << report;
    EXPECT_NE(report.find("<p>1 user</p>"), std::string::npos) << report;

    // Logged out, the same report request gets the login page.
    const std::string after = Browse(
        "logout.htm", WithScript("<FORM METHOD=POST ACTION=\"/cgi-bin/vtlhttp.dll\">"
                                 "<INPUT TYPE=SUBMIT NAME=Submit VALUE=Logout></FORM>",
                                 "document.querySelector('input[value=Logout]').click();"));
    EXPECT_NE(after.find("name=\"Password\""), std::string::npos) << after;
    const std::string again = Browse(
        "form.htm", WithScript(form.substr(body + 6, end - body - 6),
                               "document.querySelector('input[value=\"Submit Report\"]').click();"));
    EXPECT_NE(again.find("name=\"Password\""), std::string::npos) << again;
    EXPECT_EQ(again.find("<table"), std::string::npos) << again;

    // Every page was sent and deleted from the page folder; nothing else is left.
    EXPECT_TRUE(std::filesystem::is_empty(platform::fs::WebPageDir()));
    for (const auto& entry : std::filesystem::directory_iterator(platform::fs::MachineRoot() + "/tmp")) {
        EXPECT_EQ(entry.path().string(), platform::fs::WebPageDir());
    }
    EXPECT_TRUE(StopVtlsrv());
}

}  // namespace
