// Many callers at once: sixteen threads calling the binding against the engine's own server, and
// eight browsers at once through vtlweb and the extension. Invariant: each caller gets its own
// result and its own page, never another's.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "engine/core/engine_state.h"
#include "engine/services/web_rpc_server.h"
#include "platform/fs/machine_root.h"
#include "platform/isapi/web_server.h"
#include "platform/rpc/rpc_client.h"
#include "tests/engine/services/web_fixture.h"
#include "tests/platform/isapi/vtlweb_fixture.h"
#include "tests/webext/scripted_web_rpc.h"
#include "webext/page_file.h"
#include "webext/web_rpc_client.h"

namespace webext_test {
namespace {

constexpr int kCallers = 16;
constexpr int kRounds = 8;

class BindingRace : public engine_test::WebServicesTest {};

TEST_F(BindingRace, sixteen_threads_each_get_their_own_page_from_the_engine) {
    for (int form = 1; form <= kCallers; ++form) {
        Template("form" + std::to_string(form) + ".htm", "form " + std::to_string(form));
    }
    engine::StopEvent().Reset();
    std::future<int> exit = std::async(std::launch::async, [] { return engine::StartLPC(); });
    for (;;) {
        platform::rpc::Binding probe;
        if (probe.Bind(web_rpc::kEndpoint, web_rpc::kWebReportRpcInterface) != platform::rpc::kServerUnavailable) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    std::atomic<int> wrong{0};
    std::vector<std::thread> callers;
    for (int i = 1; i <= kCallers; ++i) {
        callers.emplace_back([i, &wrong, this] {
            const std::string client = "browser-" + std::to_string(i);
            const std::string expected = "form " + std::to_string(i);
            for (int round = 0; round < kRounds; ++round) {
                char page[webext::kWebPageBufferSize] = {};
                // Logged in already after the first round: the engine answers its login page.
                const std::int32_t result =
                    round == 0 ? webext::CallWebLogin(client.c_str(), "secret", page, i)
                               : webext::CallWebReportForm(i, page, client.c_str());
                if (result != 2 || test_support::ReadFile(page) != expected) ++wrong;
                std::filesystem::remove(page);
                if (webext::CallWebLookupSite("93.184.216.34") !=
                    static_cast<std::int32_t>(engine_test::kKnownSite)) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(engine::TheWebLoginList().Size(), static_cast<std::size_t>(kCallers));
    engine::StopLPC();
    EXPECT_EQ(exit.get(), 0);
}

class BrowserRace : public test_support::MachineRootTest {};

TEST_F(BrowserRace, eight_browsers_through_vtlweb_each_get_their_own_page) {
    constexpr int kBrowsers = 8;
    ASSERT_EQ(::mkdir(platform::fs::TempDir().c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(platform::fs::WebPageDir().c_str(), 0700), 0);
    ScriptedWebRpc engine;
    std::atomic<int> serial{0};
    engine.answer = [&serial](const RecordedCall& call, web_rpc::Page& page) {
        const std::string path = platform::fs::WebPageDir() + "/vtl" + std::to_string(++serial) + ".htm";
        std::ofstream(path, std::ios::binary) << "page " << call.number;
        web_rpc::SetPage(page, path);
        return 2;
    };
    ASSERT_TRUE(engine.Start());
    test_support::TempDir docroot("vtl-docroot");
    platform::isapi::WebServerOptions options;
    options.listen_address = "127.0.0.1";
    options.port = 0;
    options.document_root = docroot.Path();
    platform::isapi::WebServer server(options);
    ASSERT_TRUE(server.Start());

    std::atomic<int> wrong{0};
    std::vector<std::thread> browsers;
    for (int i = 1; i <= kBrowsers; ++i) {
        browsers.emplace_back([i, &wrong, &server] {
            const std::string frame_start = "<BODY>\r\n\r\n";
            for (int round = 0; round < kRounds; ++round) {
                // Each browser from an address of its own, as on several machines.
                const auto answer = platform::isapi::test::Post(
                    server.port(), "/cgi-bin/vtlhttp.dll", "Submit=ReportForm&Type=" + std::to_string(i),
                    "application/x-www-form-urlencoded", "127.0.0." + std::to_string(10 + i));
                const std::string expected = frame_start + "page " + std::to_string(i) + "</BODY>";
                if (answer.status != 200 || answer.body.find(expected) == std::string::npos) ++wrong;
            }
        });
    }
    for (std::thread& t : browsers) t.join();
    server.Stop();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(engine.Calls().size(), static_cast<std::size_t>(kBrowsers * kRounds));
    // Every page was deleted once it was sent.
    EXPECT_TRUE(std::filesystem::is_empty(platform::fs::WebPageDir()));
}

}  // namespace
}  // namespace webext_test
