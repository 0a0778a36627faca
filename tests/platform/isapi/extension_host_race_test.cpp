// Many requests at once, through one extension host and through the server in this process: each
// run has its own control block and handle, so every answer carries its own request's query and
// body, never another's.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/fs/machine_root.h"
#include "platform/isapi/extension_host.h"
#include "platform/isapi/request_path.h"
#include "platform/isapi/web_server.h"
#include "tests/platform/isapi/echo_answer.h"
#include "tests/platform/isapi/vtlweb_fixture.h"
#include "tests/support/temp_dir.h"

namespace platform::isapi {
namespace {

std::string EchoExtension() {
    return fs::ExecutableDir() + "/" + test::kEchoExtensionFolder + "/" + test::kEchoExtensionFile;
}

TEST(ExtensionHostRace, concurrent_runs_each_get_their_own_request) {
    ExtensionHost host;
    ASSERT_TRUE(host.Load(EchoExtension())) << host.error();
    constexpr int kThreads = 8;
    constexpr int kRuns = 40;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int run = 0; run < kRuns; ++run) {
                ExtensionRequest request;
                request.method = "POST";
                request.query_string = "t=" + std::to_string(t) + "&run=" + std::to_string(run);
                // Past the preloaded part, so ReadClient runs too.
                request.body.assign(kPreloadedBodyLimit + 1000 + static_cast<std::size_t>(run),
                                    static_cast<char>('a' + t));
                request.server_variables = {{"REMOTE_ADDR", "10.0.0." + std::to_string(t)}};
                const ExtensionResponse response = host.Run(request);
                const test::EchoAnswer answer = test::ReadEchoAnswer(response.body);
                if (!response.ok || !answer.complete || answer.body != request.body ||
                    answer.values.at("query") != request.query_string ||
                    answer.values.at("REMOTE_ADDR") != "10.0.0." + std::to_string(t)) {
                    ++mismatches[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST(WebServerRace, clients_at_once_each_get_their_own_answer) {
    test_support::TempDir root("vtl-isapi-race");
    root.WriteFile("index.htm", "start");
    WebServerOptions options;
    options.listen_address = "127.0.0.1";
    options.port = 0;
    options.document_root = root.Path();
    options.extension_library = EchoExtension();
    WebServer server(options);
    ASSERT_TRUE(server.Start()) << server.error();
    ASSERT_TRUE(server.extension_loaded());

    constexpr int kClients = 8;
    constexpr int kRequests = 10;
    std::vector<int> mismatches(kClients, 0);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            for (int r = 0; r < kRequests; ++r) {
                const std::string query = "c=" + std::to_string(c) + "&r=" + std::to_string(r);
                const std::string body(1000 + static_cast<std::size_t>(c * kRequests + r),
                                       static_cast<char>('A' + c));
                // Each client from an address of its own, as browsers on several machines.
                const std::string from = "127.0.0." + std::to_string(10 + c);
                const test::HttpAnswer answer =
                    test::Post(server.port(), std::string(kExtensionScriptName) + "?" + query, body,
                               "application/x-www-form-urlencoded", from);
                const test::EchoAnswer echo = test::ReadEchoAnswer(answer.body);
                if (answer.status != 200 || echo.body != body || echo.values.at("query") != query) {
                    ++mismatches[c];
                }
                if (test::Get(server.port(), "/index.htm", from).body != "start") ++mismatches[c];
            }
        });
    }
    for (std::thread& client : clients) client.join();
    for (int c = 0; c < kClients; ++c) EXPECT_EQ(mismatches[c], 0) << "client " << c;
    server.Stop();
}

}  // namespace
}  // namespace platform::isapi
