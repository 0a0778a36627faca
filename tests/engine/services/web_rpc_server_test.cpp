// The engine's WebReportRpc server over run/vtllpc: calls from the layer's client while StartLPC
// runs, the uid check, StopLPC ending the thread and emptying the login list, a server absent
// once stopped, and an endpoint that a running server holds.

#include "engine/services/web_rpc_server.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <future>
#include <optional>
#include <thread>

#include "engine/core/engine_state.h"
#include "engine/services/web_login_list.h"
#include "engine/services/web_page_handover.h"
#include "include/web_rpc/web_report_rpc.h"
#include "platform/fs/file_system.h"
#include "platform/fs/machine_root.h"
#include "platform/rpc/rpc_client.h"
#include "platform/rpc/rpc_server.h"
#include "tests/engine/services/web_fixture.h"

namespace engine_test {
namespace {

namespace rpc = platform::rpc;
using Bytes = std::vector<std::uint8_t>;

class WebRpcServerTest : public WebServicesTest {
protected:
    void SetUp() override {
        WebServicesTest::SetUp();
        engine::StopEvent().Reset();
        Template("login.htm", "<INPUT NAME=\"CmdID\">");
        Template("form5.htm", "form five");
    }

    void TearDown() override {
        engine::SetWebRpcAdmit(nullptr);
        WebServicesTest::TearDown();
    }

    // Runs StartLPC on a thread of its own and waits until a client can bind.
    std::future<int> Start() {
        std::future<int> exit = std::async(std::launch::async, [] { return engine::StartLPC(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            rpc::Binding probe;
            if (probe.Bind(web_rpc::kEndpoint, web_rpc::kWebReportRpcInterface) != rpc::kServerUnavailable) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return exit;
    }

    static rpc::Status Login(const std::string& client, const std::string& password,
                             web_rpc::Page* page, std::int32_t* result) {
        rpc::Binding binding;
        if (const rpc::Status s = binding.Bind(web_rpc::kEndpoint, web_rpc::kWebReportRpcInterface);
            s != rpc::kOk) {
            return s;
        }
        Bytes out;
        const rpc::Status s = binding.Call(static_cast<std::uint16_t>(web_rpc::WebOp::kWebLogin),
                                           *web_rpc::EncodeWebLoginIn({client, password, 5}), &out);
        if (s == rpc::kOk && !web_rpc::DecodePageOut(out, page, result)) return rpc::kBadStubData;
        return s;
    }
};

TEST_F(WebRpcServerTest, browsers_log_in_over_the_socket_until_StopLPC_ends_the_thread) {
    std::future<int> exit = Start();
    web_rpc::Page page;
    std::int32_t result = 0;
    ASSERT_EQ(Login("h", "secret", &page, &result), rpc::kOk);
    EXPECT_EQ(result, web_rpc::kWebResultPage);
    EXPECT_EQ(PageOf(page, platform::fs::WebPageDir()), "form five");
    EXPECT_EQ(engine::TheWebLoginList().Size(), 1u);

    engine::StopLPC();
    ASSERT_EQ(exit.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(exit.get(), 0);
    EXPECT_EQ(engine::TheWebLoginList().Size(), 0u);
    EXPECT_EQ(Login("h", "secret", &page, &result), rpc::kServerUnavailable);
}

// An engine that runs as root hands the web server's account ([VTLDATA] WebServerUser) what
// vtlweb needs once it has given root up, and nothing more: a caller of that account binds, logs
// a browser in, and reads and deletes the page it is handed; the engine's other temporary files
// stay out of its reach.
TEST_F(WebRpcServerTest, the_web_servers_account_calls_and_gets_its_pages_and_nothing_else) {
    if (::geteuid() != 0) GTEST_SKIP() << "the engine hands pages to another account only as root";
    const std::optional<engine::WebServerAccount> account = engine::LookUpWebServerAccount();
    if (!account) GTEST_SKIP() << "this system has no account named nobody";
    // The installation's machine root may be passed through by every account.
    ASSERT_EQ(::chmod(machine_root_.Root().c_str(), 0711), 0);
    std::string own_file;
    ASSERT_EQ(platform::fs::CreateTempFile(engine::EngineTempDirectory(), "obs", &own_file),
              platform::fs::Error::kSuccess);
    std::future<int> exit = Start();

    struct stat socket_status {};
    ASSERT_EQ(::lstat((machine_root_.RunDir() + "/vtllpc").c_str(), &socket_status), 0);
    EXPECT_EQ(socket_status.st_uid, account->uid);
    EXPECT_EQ(socket_status.st_mode & 07777, 0600u);

    // A thread with the account's credentials alone (a raw system call changes only its own).
    struct Seen {
        rpc::Status bound = rpc::kCallFailed;
        std::int32_t result = 0;
        std::string page_path;
        std::string page;
        bool deleted = false;
        bool own_file_readable = true;
        bool temp_listable = true;
    } seen;
    std::thread as_account([&] {
        if (::syscall(SYS_setgroups, 0, nullptr) != 0 ||
            ::syscall(SYS_setresgid, account->gid, account->gid, account->gid) != 0 ||
            ::syscall(SYS_setresuid, account->uid, account->uid, account->uid) != 0) {
            return;
        }
        web_rpc::Page page;
        seen.bound = Login("10.79.0.9", "secret", &page, &seen.result);
        seen.page_path = web_rpc::PageText(page);
        seen.page = test_support::ReadFile(seen.page_path);
        seen.deleted = ::unlink(seen.page_path.c_str()) == 0;
        seen.own_file_readable = ::access(own_file.c_str(), R_OK) == 0;
        seen.temp_listable = ::access(engine::EngineTempDirectory().c_str(), R_OK) == 0;
    });
    as_account.join();
    EXPECT_EQ(seen.bound, rpc::kOk);
    EXPECT_EQ(seen.result, web_rpc::kWebResultPage);
    EXPECT_EQ(seen.page_path.rfind(platform::fs::WebPageDir() + "/vtl", 0), 0u) << seen.page_path;
    EXPECT_EQ(seen.page, "form five");
    EXPECT_TRUE(seen.deleted);
    EXPECT_FALSE(seen.own_file_readable);
    EXPECT_FALSE(seen.temp_listable);
    EXPECT_EQ(EngineLog().find("cannot reach"), std::string::npos) << EngineLog();

    engine::StopLPC();
    EXPECT_EQ(exit.get(), 0);
}

TEST_F(WebRpcServerTest, a_caller_whose_uid_is_not_admitted_is_refused_at_bind) {
    engine::SetWebRpcAdmit([](uid_t) { return false; });
    std::future<int> exit = Start();
    web_rpc::Page page;
    std::int32_t result = 0;
    EXPECT_EQ(Login("h", "secret", &page, &result), rpc::kAccessDenied);
    EXPECT_EQ(engine::TheWebLoginList().Size(), 0u);
    engine::StopLPC();
    EXPECT_EQ(exit.get(), 0);
}

TEST_F(WebRpcServerTest, an_endpoint_held_by_a_running_server_ends_StartLPC_with_1) {
    rpc::Server other;
    ASSERT_EQ(other.UseEndpoint(web_rpc::kEndpoint), rpc::kOk);
    EXPECT_EQ(engine::StartLPC(), 1);
    EXPECT_NE(EngineLog().find("RpcServerUseProtseqEp returned 0x6cc"), std::string::npos);
}

TEST_F(WebRpcServerTest, a_stop_before_the_server_listens_ends_StartLPC_at_once) {
    engine::StopEvent().Set();
    EXPECT_EQ(engine::StartLPC(), 0);
    engine::StopEvent().Reset();
}

}  // namespace
}  // namespace engine_test
