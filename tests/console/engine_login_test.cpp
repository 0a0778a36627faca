// The console's login and write session against the real engine, run inside the test program
// with its console listener on a loopback port of the test's. The administrator's password
// ("secret") stands in VTLDBASE.VR and group G's ("gpass") in vtldbase.vrt, and every session
// is opened after a login, so the tests hold whatever the engine asks of a loopback console.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/console_state.h"
#include "console/login_socket.h"
#include "console/request_dialog_tables.h"
#include "console/server_session.h"
#include "engine/services/console_server.h"
#include "engine/services/console_session.h"
#include "engine/services/services_seam.h"
#include "include/console/bandwidth_config.h"
#include "include/console/console_port.h"
#include "include/password/password_digest.h"
#include "include/records/stats_header.h"
#include "platform/net/tcp_socket.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/headless_host.h"
#include "platform/ui/window.h"
#include "tests/console/support/console_test_support.h"
#include "tests/engine/support/engine_fixture.h"
#include "tests/support/headless_ui.h"

namespace {

namespace ui = platform::ui;
using console_test::Bytes;
using console_test::operator+;
using console_test::RecordingSocket;

constexpr std::uint32_t kGroupG = 0x7FFF0002;

Bytes U32Le(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

// Turns the loop until `done` holds, for at most 20 s of real time.
bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    ui::RunLoopUntil([&] { return done() || std::chrono::steady_clock::now() > end; });
    return done();
}

class ConsoleWithEngine : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::ServicesSeam().GetRPC = engine::DefaultServicesCalls().GetRPC;
        port_ = console_test::FreeLoopbackPort();
        ASSERT_NE(port_, 0);
        engine::SetConsoleListenPoint({platform::net::LoopbackAddress(), port_});
        root().SetSetupString("Subnets", "0:1a8c0:ffffff");
        const auto header =
            records::EncodeStatsHeader(password::DigestBytes(password::PasswordDigest("secret")));
        root().WriteProgramFile("VTLDBASE.VR", std::string(header.begin(), header.end()));
        const password::Digest g = password::PasswordDigest("gpass");
        const Bytes vrt = U32Le(kGroupG) + U32Le(g.low) + U32Le(g.high);
        root().WriteProgramFile("vtldbase.vrt", std::string(vrt.begin(), vrt.end()));
        console::ResetConsoleState();
        console::ResetServerSession();
    }

    void TearDown() override {
        console::ResetServerSession();  // a session's connection closes with it
        EngineTest::TearDown();
        engine::SetConsoleListenPoint(engine::DefaultConsoleListenPoint());
        console::ResetConsoleState();
    }

    bool StartEngine() {
        if (!Load() || ServeInit() != 1) return false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (engine::ConsoleListenPort() == 0) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    static int Login(const char* password) {
        console::CConnectDlg dialog;
        dialog.SetRetryInterval(10000);
        return dialog.Run(password);
    }

    std::uint16_t port_ = 0;
    ui::HeadlessHost host_;
    console_test::ScopedHeadlessRequestWindows windows_;
    console_test::ScriptedBoxes boxes_;
};

TEST_F(ConsoleWithEngine, login_gives_full_access_a_group_or_the_password_box) {
    ASSERT_TRUE(StartEngine());
    console::ScopedConsoleClientPort port(port_);
    struct LoginCase {
        const char* password;
        int code;
        std::uint32_t login_group;
        int state;
        std::vector<std::string> boxes;
    };
    const LoginCase cases[] = {
        {"secret", ui::IDOK, 0, console::kSessionFullAccess, {}},
        {"gpass", ui::IDOK, kGroupG, console::kSessionRestricted, {}},
        {"wrong", ui::IDRETRY, 0, console::kSessionNone,
         {"Error processing server request: Password is invalid."}},
    };
    for (const LoginCase& c : cases) {
        console::ResetConsoleState();
        console::ResetServerSession();
        const std::size_t boxes_before = boxes_.Shown().size();
        boxes_.Answer(ui::IDRETRY);
        EXPECT_EQ(Login(c.password), c.code) << c.password;
        EXPECT_EQ(console::TheConsoleState().LoginGroup, c.login_group) << c.password;
        EXPECT_EQ(console::ServerSession().GetState(), c.state) << c.password;
        std::vector<std::string> boxes;
        for (std::size_t i = boxes_before; i < boxes_.Shown().size(); ++i) boxes.push_back(boxes_.Shown()[i].text);
        EXPECT_EQ(boxes, c.boxes) << c.password;
    }
}

TEST_F(ConsoleWithEngine, the_login_dialog_retries_until_the_engine_listens) {
    console::ScopedConsoleClientPort port(port_);
    console::CConnectDlg dialog;
    dialog.SetRetryInterval(100);
    std::vector<std::string> status;
    bool started = false;
    windows_.on_made = [&](console_test::HeadlessRequestWindow& window) {
        window.on_text = [&](int id, const std::string& text) {
            if (id != console::kStatusTextId) return;
            status.push_back(text);
            if (!started && text == "Monitor service is not ready. Check to see if the monitor service is running.") {
                started = true;
                ui::PostToGuiThread([&] { ASSERT_TRUE(StartEngine()); });
            }
        };
    };

    EXPECT_EQ(dialog.Run("secret"), ui::IDOK);
    ASSERT_GE(status.size(), 2u);
    EXPECT_EQ(status.front(), "Monitor service is not ready. Check to see if the monitor service is running.");
    EXPECT_EQ(status.back(), "Retrying...");
    EXPECT_EQ(console::ServerSession().GetState(), console::kSessionFullAccess);
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(ConsoleWithEngine, nested_sessions_send_one_open_and_one_close) {
    ASSERT_TRUE(StartEngine());
    console_test::RecordingRelay relay(port_);
    console::ScopedConsoleClientPort port(relay.Port());
    ASSERT_EQ(Login("secret"), ui::IDOK);
    console::CServerSession& session = console::ServerSession();

    ASSERT_TRUE(session.Open(nullptr));
    EXPECT_EQ(session.GetState(), console::kSessionOpen);
    EXPECT_TRUE(session.Open(nullptr));
    EXPECT_TRUE(engine::ConsoleSessionAddress().has_value());

    // A change inside the session.
    console::CServerRequestDlg change(console::kRequestDialogId);
    const console::BandwidthConfigBytes config = console::EncodeBandwidthConfig({1544000, 90, 70});
    auto* socket = new RecordingSocket({23, Bytes(config.begin(), config.end())}, &change);
    change.SetSocket(std::unique_ptr<console::CServerSocket>(socket));
    EXPECT_EQ(change.RunModal(), ui::IDOK);
    ASSERT_EQ(socket->Frames().size(), 1u);
    EXPECT_EQ(socket->Frames()[0].data, std::string("\x01\0\0\0", 4));

    // Another console is refused while the session stands.
    console::CServerSession other;
    other.TakeLogin(console::kSessionFullAccess);
    EXPECT_FALSE(other.Open(nullptr));
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Unable to obtain write access to server: Another user is "
                                                       "modifying Vantrel settings. Please try again later."});

    EXPECT_TRUE(session.Close());
    EXPECT_EQ(session.GetState(), console::kSessionOpen);
    EXPECT_TRUE(engine::ConsoleSessionAddress().has_value());
    EXPECT_TRUE(session.Close());
    EXPECT_EQ(session.GetState(), console::kSessionFullAccess);
    EXPECT_FALSE(engine::ConsoleSessionAddress().has_value());
    EXPECT_FALSE(session.Close());

    // Per connection, the requests the console sent: the login, the session (its open and its
    // close), the change, the other console's open.
    std::vector<std::vector<std::uint16_t>> codes;
    ASSERT_TRUE(RunUntil([&] { return relay.Sent().size() == 4; }));
    for (const Bytes& sent : relay.Sent()) codes.push_back(console_test::RequestCodes(sent));
    EXPECT_EQ(codes, (std::vector<std::vector<std::uint16_t>>{{6}, {16, 17}, {23}, {16}}));
}

TEST_F(ConsoleWithEngine, a_lost_session_connection_is_told_to_the_window) {
    ASSERT_TRUE(StartEngine());
    console::ScopedConsoleClientPort port(port_);
    ASSERT_EQ(Login("secret"), ui::IDOK);
    test_support::RegisterRecorderClass();
    test_support::RecordedMessages().clear();
    const ui::HWND window = ui::CreateWindow(test_support::kRecorderClass, "", 0, 0, 0, 10, 10, nullptr, 0);
    console::CServerSession& session = console::ServerSession();
    ASSERT_TRUE(session.Open(window));

    engine::StopEngine();
    const auto lost = [&] {
        for (const test_support::SeenMessage& m : test_support::MessagesOf(window)) {
            if (m.message == console::kSessionLostMessage) return true;
        }
        return false;
    };
    ASSERT_TRUE(RunUntil(lost));
    for (const test_support::SeenMessage& m : test_support::MessagesOf(window)) {
        if (m.message == console::kSessionLostMessage) {
            EXPECT_EQ(m.wparam, 0u);
        }
    }
    // The session stays counted until its Close, which sends nothing on the lost connection.
    EXPECT_EQ(session.GetState(), console::kSessionOpen);
    EXPECT_TRUE(session.Close());
    EXPECT_EQ(session.GetState(), console::kSessionFullAccess);
    ui::DestroyWindow(window);
}

}  // namespace
