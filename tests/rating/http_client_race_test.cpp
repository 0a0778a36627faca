// Several threads fetch at once, each into its own file with its own map: every file arrives
// whole and every map holds its own reply's length. Cancel handles tripped from another thread
// at any moment of the calls they stop end each call with 0 and leave no socket open.

#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "rating/http_client/http_client.h"
#include "tests/rating/python_http_server.h"
#include "tests/rating/scripted_http_server.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace rating {
namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 4;

class HttpClientRaceTest : public test_support::MachineRootTest {};

TEST_F(HttpClientRaceTest, EightThreadsFetchingAtOnceEachGetTheirOwnFileWhole) {
    test_support::TempDir site("vtl-http-site");
    std::vector<std::string> contents;
    for (int t = 0; t < kThreads; ++t) {
        // Sizes differ, so a body that reached the wrong file shows.
        std::string bytes;
        for (int i = 0; i < 20000 + t * 7919; ++i) bytes += static_cast<char>('a' + (i * (t + 3)) % 26);
        contents.push_back(bytes);
        site.WriteFile("file" + std::to_string(t) + ".bin", bytes);
    }
    test_http::PythonHttpServer server(site.Path());
    if (!server.serving()) GTEST_SKIP() << "python3's HTTP server did not start";

    std::vector<int> whole(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const std::string name = "file" + std::to_string(t) + ".bin";
            const std::string path = machine_root_.Root() + "/fetched" + std::to_string(t);
            for (int round = 0; round < kRounds; ++round) {
                HeaderMap headers;
                if (HttpGetToFile(server.Url("/" + name), path, &headers) == 1 &&
                    test_support::ReadFile(path) == contents[t] &&
                    headers["Content-Length"] == std::to_string(contents[t].size())) {
                    ++whole[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(whole[t], kRounds) << "thread " << t;
}

int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir) != nullptr) ++count;
        ::closedir(dir);
    }
    return count;
}

TEST_F(HttpClientRaceTest, CancelsTrippedAtAnyMomentEndEveryCallWithZeroAndCloseItsSocket) {
    const int descriptors = OpenDescriptors();
    {
        test_http::ScriptedHttpServer server;
        ASSERT_TRUE(server.listening());
        // The server stays silent on every connection the calls can make.
        for (int i = 0; i < kThreads * kRounds; ++i) {
            server.Add(test_http::ScriptedReply{{"HTTP/1.0 200 OK\r\n\r\npart"},
                                                test_http::ScriptedReply::End::kStaySilent});
        }
        for (int round = 0; round < kRounds; ++round) {
            std::vector<std::unique_ptr<HttpCancel>> cancels;
            for (int t = 0; t < kThreads; ++t) cancels.push_back(std::make_unique<HttpCancel>());
            const std::size_t requests_before = server.requests().size();
            std::atomic<int> nonzero{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t) {
                threads.emplace_back([&, t] {
                    HttpOptions options;
                    options.cancel = cancels[t].get();
                    if (HttpGet(server.Url("/" + std::to_string(t)), nullptr, nullptr, options) != 0) ++nonzero;
                });
            }
            // Half the handles trip before their calls start or while they connect, the rest once
            // a request has reached the server.
            for (int t = 0; t < kThreads; t += 2) cancels[t]->Cancel();
            server.WaitForRequests(requests_before + 1);
            for (int t = 1; t < kThreads; t += 2) cancels[t]->Cancel();
            for (std::thread& thread : threads) thread.join();
            EXPECT_EQ(nonzero.load(), 0) << "round " << round;
        }
    }
    EXPECT_EQ(OpenDescriptors(), descriptors) << "every call closed its socket";
}

}  // namespace
}  // namespace rating
