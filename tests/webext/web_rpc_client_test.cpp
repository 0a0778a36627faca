// The extension's WebReportRpc calls against the engine's own server (StartLPC on a test machine
// root with its templates), with no server at all, and against servers that misbehave on the wire.

#include "webext/web_rpc_client.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>

#include "engine/core/engine_state.h"
#include "include/console/report_params.h"
#include "engine/services/web_rpc_server.h"
#include "platform/rpc/rpc_client.h"
#include "tests/engine/services/web_fixture.h"
#include "tests/webext/scripted_web_rpc.h"

namespace webext_test {
namespace {

namespace rpc = platform::rpc;
using webext::kWebPageBufferSize;

// StartLPC on a thread of its own, running until the test ends.
class RealServer {
public:
    RealServer() {
        engine::StopEvent().Reset();
        exit_ = std::async(std::launch::async, [] { return engine::StartLPC(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            rpc::Binding probe;
            if (probe.Bind(web_rpc::kEndpoint, web_rpc::kWebReportRpcInterface) != rpc::kServerUnavailable) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~RealServer() {
        engine::StopLPC();
        EXPECT_EQ(exit_.get(), 0);
    }

private:
    std::future<int> exit_;
};

class WebRpcClientTest : public engine_test::WebServicesTest {
protected:
    void SetUp() override {
        WebServicesTest::SetUp();
        Template("login.htm", "login page");
        Template("form1.htm", "form one");
        Template("form5.htm", "form five");
        Template("report1.htm", "report one");
    }

    // A buffer whose contents show whether a call wrote it.
    struct Buffer {
        char bytes[kWebPageBufferSize];
        Buffer() { std::memset(bytes, 'x', sizeof bytes); }
        bool Untouched() const {
            for (const char c : bytes) {
                if (c != 'x') return false;
            }
            return true;
        }
        std::string Path() const { return std::string(bytes, strnlen(bytes, sizeof bytes)); }
    };

    std::string Page(const Buffer& buffer) {
        const std::string path = buffer.Path();
        EXPECT_EQ(path.rfind(engine::EngineTempDirectory() + "/", 0), 0u) << path;
        return test_support::ReadFile(path);
    }
};

TEST_F(WebRpcClientTest, each_call_reaches_the_engines_server_and_returns_its_result_and_page) {
    RealServer server;
    Buffer login;
    ASSERT_EQ(webext::CallWebLogin("10.0.0.9", "secret", login.bytes, 5), 2);
    EXPECT_EQ(Page(login), "form five");

    Buffer form;
    ASSERT_EQ(webext::CallWebReportForm(1, form.bytes, "10.0.0.9"), 2);
    EXPECT_EQ(Page(form), "form one");

    Buffer report;
    console::ReportParams params;
    params.CmdID = 1;
    params.BreakBy = 2;
    params.ColorBy = 5;
    params.Options = 0x10000;
    ASSERT_EQ(webext::CallWebRunRequest(console::FormatReportParams(params).c_str(), report.bytes,
                                        "10.0.0.9"),
              2);
    EXPECT_NE(Page(report).find("report one"), std::string::npos);

    EXPECT_EQ(webext::CallWebLookupSite("93.184.216.34"),
              static_cast<std::int32_t>(engine_test::kKnownSite));
    EXPECT_EQ(webext::CallWebLookupSite("192.0.2.77"), 0);

    Buffer logout;
    ASSERT_EQ(webext::CallWebLogout("10.0.0.9", logout.bytes), 2);
    EXPECT_EQ(Page(logout), "login page");
    EXPECT_EQ(engine::TheWebLoginList().Size(), 0u);
}

TEST_F(WebRpcClientTest, with_no_server_every_call_fails_and_leaves_the_buffer_alone) {
    Buffer buffer;
    EXPECT_EQ(webext::CallWebLogin("h", "secret", buffer.bytes, 1), -1);
    EXPECT_EQ(webext::CallWebLogout("h", buffer.bytes), -1);
    EXPECT_EQ(webext::CallWebRunRequest("1", buffer.bytes, "h"), -1);
    EXPECT_EQ(webext::CallWebReportForm(3, buffer.bytes, "h"), -1);
    EXPECT_EQ(webext::CallWebLookupSite("www.example.com"), -1);
    EXPECT_TRUE(buffer.Untouched());
}

TEST_F(WebRpcClientTest, missing_arguments_return_minus_2_without_a_connection) {
    RawEndpoint endpoint([](int fd) { AcceptBind(fd); });
    ASSERT_TRUE(endpoint.ok());
    Buffer buffer;
    EXPECT_EQ(webext::CallWebLogin(nullptr, "pw", buffer.bytes, 1), -2);
    EXPECT_EQ(webext::CallWebLogin("h", nullptr, buffer.bytes, 1), -2);
    EXPECT_EQ(webext::CallWebLogin("h", "pw", nullptr, 1), -2);
    EXPECT_EQ(webext::CallWebLogout(nullptr, buffer.bytes), -2);
    EXPECT_EQ(webext::CallWebLogout("h", nullptr), -2);
    EXPECT_EQ(webext::CallWebRunRequest(nullptr, buffer.bytes, "h"), -2);
    EXPECT_EQ(webext::CallWebRunRequest("1", nullptr, "h"), -2);
    EXPECT_EQ(webext::CallWebReportForm(0, buffer.bytes, "h"), -2);
    EXPECT_EQ(webext::CallWebReportForm(-4, buffer.bytes, "h"), -2);
    EXPECT_EQ(webext::CallWebReportForm(1, nullptr, "h"), -2);
    EXPECT_EQ(webext::CallWebLookupSite(nullptr), -2);
    EXPECT_TRUE(buffer.Untouched());
    // A call that does connect is seen, so none of the above did.
    EXPECT_EQ(webext::CallWebLookupSite("x"), -1);
    EXPECT_EQ(endpoint.accepted(), 1);
}

// Servers that fail the call on the wire: each gives -1 and leaves the buffer alone.
TEST_F(WebRpcClientTest, a_broken_refused_or_malformed_answer_gives_minus_1) {
    const auto answer = [](std::vector<std::uint8_t> out) {
        return [out](int fd) {
            platform::rpc::Frame request;
            if (!AcceptBind(fd) || !platform::rpc::ReadFrame(fd, &request, 5000)) return;
            std::vector<std::uint8_t> body(4, 0);  // status 0
            body.insert(body.end(), out.begin(), out.end());
            platform::rpc::WriteFrame(fd, platform::rpc::FrameKind::kResponse, body, 5000);
        };
    };
    std::vector<std::uint8_t> long_path(300, 'a');
    long_path.insert(long_path.end(), {0, 2, 0, 0, 0});
    std::vector<std::uint8_t> unended(256, 'a');  // a page field without its NUL
    unended.insert(unended.end(), {2, 0, 0, 0});
    std::vector<std::uint8_t> short_page(100, 0);
    const std::vector<std::uint8_t> header_only = {0x04, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};

    struct Case {
        const char* name;
        std::function<void(int)> serve;
    };
    const Case cases[] = {
        {"closed after the bind", [](int fd) { AcceptBind(fd); }},
        {"closed before the bind answer", [](int fd) {
             platform::rpc::Frame bind;
             platform::rpc::ReadFrame(fd, &bind, 5000);
         }},
        {"interface refused", [](int fd) { AcceptBind(fd, platform::rpc::kUnknownInterface); }},
        {"closed mid-answer",
         [header_only](int fd) {
             platform::rpc::Frame request;
             if (!AcceptBind(fd) || !platform::rpc::ReadFrame(fd, &request, 5000)) return;
             // A response header announcing 256 bytes, then the end of the connection.
             ::send(fd, header_only.data(), header_only.size(), MSG_NOSIGNAL);
         }},
        {"300-byte path", answer(long_path)},
        {"page without NUL", answer(unended)},
        {"short page", answer(short_page)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawEndpoint endpoint(c.serve);
        ASSERT_TRUE(endpoint.ok());
        Buffer buffer;
        EXPECT_EQ(webext::CallWebLogin("h", "secret", buffer.bytes, 1), -1);
        EXPECT_EQ(webext::CallWebReportForm(2, buffer.bytes, "h"), -1);
        EXPECT_TRUE(buffer.Untouched());
    }
}

TEST_F(WebRpcClientTest, a_server_of_another_interface_version_is_refused_with_minus_1) {
    rpc::Server other;
    platform::rpc::InterfaceId id = web_rpc::kWebReportRpcInterface;
    id.major = 2;
    ASSERT_EQ(other.UseEndpoint(web_rpc::kEndpoint), rpc::kOk);
    ASSERT_EQ(other.RegisterInterface(id, [](std::uint16_t, std::span<const std::uint8_t>,
                                             std::vector<std::uint8_t>* out) {
                  *out = web_rpc::EncodeLongOut(7);
                  return rpc::kOk;
              }),
              rpc::kOk);
    ASSERT_EQ(other.Listen(2), rpc::kOk);
    EXPECT_EQ(webext::CallWebLookupSite("x"), -1);
    other.StopListening();
    other.WaitListen();
}

TEST(WebRpcClientBinding, an_endpoint_path_that_cannot_be_composed_gives_minus_3) {
    // A machine root whose run/vtllpc is longer than a socket name can be.
    test_support::ScopedMachineRoot root;
    const std::string deep = root.Root() + "/" + std::string(120, 'd');
    const char* previous = std::getenv("VANTREL_ROOT");
    const std::string keep = previous ? previous : "";
    setenv("VANTREL_ROOT", deep.c_str(), 1);
    char page[kWebPageBufferSize] = {};
    EXPECT_EQ(webext::CallWebLogout("h", page), -3);
    EXPECT_EQ(webext::CallWebLookupSite("x"), -3);
    setenv("VANTREL_ROOT", keep.c_str(), 1);
}

}  // namespace
}  // namespace webext_test
