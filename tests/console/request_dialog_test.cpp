// The request dialogs' logic in the headless host with the fake clock: hidden for two seconds,
// Cancel, the error box, the retries of the login dialog and its start. Boxes are answered by a
// script; the server is a peer on a loopback port.

#include "console/server_request_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_state.h"
#include "console/login_socket.h"
#include "console/request_dialog_tables.h"
#include "console/server_session.h"
#include "include/console/console_port.h"
#include "platform/net/host_resolution.h"
#include "platform/ui/event_loop.h"
#include "tests/console/support/console_test_support.h"
#include "tests/support/headless_ui.h"
#include "tests/support/temp_dir.h"

namespace {

namespace ui = platform::ui;
using console_test::Bytes;
using console_test::operator+;
using console_test::HeadlessRequestWindow;
using console_test::LoopbackPeer;
using console_test::RecordingSocket;

LoopbackPeer::Answer Hold() {
    LoopbackPeer::Answer answer;
    answer.hold = true;
    return answer;
}

class RequestDialogTest : public test_support::HeadlessUiTest {
protected:
    RequestDialogTest() {
        console::ResetConsoleState();
        console::ResetServerSession();
        windows_.on_made = [this](HeadlessRequestWindow& window) { window_ = &window; };
    }
    ~RequestDialogTest() override {
        ui::SetIdleHook({});
        console::ResetConsoleState();
        console::ResetServerSession();
    }

    // Runs `action` once the dialog's loop turns.
    static void Soon(std::function<void()> action) { ui::PostToGuiThread(std::move(action)); }

    console_test::ScopedHeadlessRequestWindows windows_;
    console_test::ScriptedBoxes boxes_;
    HeadlessRequestWindow* window_ = nullptr;
};

TEST_F(RequestDialogTest, cancel_while_hidden_ends_the_request_with_18_and_no_box) {
    LoopbackPeer peer([](int, const Bytes&) { return Hold(); });
    console::ScopedConsoleClientPort port(peer.Port());
    console::CServerRequestDlg dialog(console::kRequestDialogId);
    auto* socket = new RecordingSocket({2, {}}, &dialog);
    dialog.SetSocket(std::unique_ptr<console::CServerSocket>(socket));
    bool hidden_with_wait_cursor = false;
    Soon([&] {
        hidden_with_wait_cursor = dialog.Hidden() && !window_->Shown() && window_->WaitCursor();
        window_->Press(ui::IDCANCEL);
    });

    EXPECT_EQ(dialog.RunModal(), ui::IDCANCEL);
    EXPECT_TRUE(hidden_with_wait_cursor);
    EXPECT_EQ(socket->Result(), 18);
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_TRUE(host_.Timers().empty());
}

TEST_F(RequestDialogTest, an_error_while_hidden_shows_its_box_at_once_and_retry_asks_again) {
    LoopbackPeer peer([](int, const Bytes&) {
        LoopbackPeer::Answer answer;
        answer.steps = {{console_test::ReplyFrame(2, console_test::TextBytes("Error:1")) +
                             console_test::ReplyFrame(3, {}),
                         false}};
        return answer;
    });
    console::ScopedConsoleClientPort port(peer.Port());
    console::CServerRequestDlg dialog(console::kRequestDialogId);
    dialog.SetSocket(std::make_unique<RecordingSocket>(console::RequestBody{2, {}}, &dialog));
    std::vector<bool> shown_at_box;
    boxes_.on_box = [&](const console_test::ScriptedBoxes::Box&) { shown_at_box.push_back(window_->Shown()); };
    boxes_.Answer(ui::IDRETRY);  // then Cancel

    EXPECT_EQ(dialog.RunModal(), ui::IDCANCEL);
    const std::string text = "Error processing server request: Request incorrectly formatted.";
    EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{text, text}));
    EXPECT_EQ(shown_at_box, (std::vector<bool>{false, false}));  // the fake clock never moved
    const ui::MessageBoxLayout& layout = boxes_.Shown().at(0).layout;
    ASSERT_EQ(layout.buttons.size(), 2u);
    EXPECT_EQ(layout.buttons[0].code, ui::IDRETRY);
    EXPECT_EQ(layout.buttons[1].code, ui::IDCANCEL);
    EXPECT_EQ(layout.icon, ui::MessageIcon::kExclamation);
    EXPECT_EQ(peer.Connections().size(), 2u);
}

TEST_F(RequestDialogTest, with_a_retry_interval_errors_go_to_the_status_line_and_the_next_tick_retries) {
    // The first connection ends without a word, the next one waits.
    LoopbackPeer peer([](int index, const Bytes&) {
        LoopbackPeer::Answer answer = Hold();
        if (index == 0) {
            answer.hold = false;
            answer.close_at_once = true;
        }
        return answer;
    });
    console::ScopedConsoleClientPort port(peer.Port());
    console::CConnectDlg dialog;
    dialog.SetRetryInterval(10000);
    int step = 0;
    std::vector<std::string> final_status;
    ui::SetIdleHook([&](int) {
        const std::vector<std::string> status = window_->TextsOf(console::kStatusTextId);
        if (step == 0 && status == std::vector<std::string>{"Lost connection to server"}) {
            EXPECT_FALSE(window_->Shown());
            clock_->AdvanceMilliseconds(2000);  // the show delay
            step = 1;
        } else if (step == 1 && window_->Shown()) {
            EXPECT_EQ(window_->TextsOf(console::kStatusTextId).size(), 1u);
            clock_->AdvanceMilliseconds(10000);  // the retry interval
            step = 2;
        } else if (step == 2 && status.size() == 2 && peer.Connections().size() == 2) {
            final_status = status;
            window_->Press(ui::IDCANCEL);
            step = 3;
        }
        return false;
    });

    EXPECT_EQ(dialog.Run("secret"), ui::IDCANCEL);
    EXPECT_EQ(step, 3);
    EXPECT_EQ(final_status, (std::vector<std::string>{"Lost connection to server", "Retrying..."}));
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(console::ServerSession().GetState(), console::kSessionNone);
}

TEST_F(RequestDialogTest, the_server_name_reaches_the_resolver_whole_and_an_unknown_one_is_named) {
    const std::string name = "monitor-room-2.branch-office.example.com";
    ASSERT_EQ(name.size(), 40u);
    machine_root_.WriteProgramFile("vtl.cfg", "[Preferences]\r\nVTLServer=" + name + "\r\n");
    test_support::ScopedCurrentDirectory in_program_dir(machine_root_.ProgramDir());
    console::TheConsoleState().serverAddress = console::ReadServerAddress();
    std::vector<std::string> asked;
    platform::net::ScopedHostResolver resolver([&](std::string_view host, std::uint32_t*) {
        asked.emplace_back(host);
        return 11001;
    });
    console::CConnectDlg dialog;
    dialog.SetRetryInterval(10000);
    std::vector<std::string> status;
    bool shown = false;
    Soon([&] {
        status = window_->TextsOf(console::kStatusTextId);
        shown = window_->Shown();
        window_->Press(ui::IDCANCEL);
    });

    EXPECT_EQ(dialog.Run(""), ui::IDCANCEL);
    EXPECT_EQ(asked, std::vector<std::string>{name});
    EXPECT_EQ(status, std::vector<std::string>{"Unknown machine name."});
    EXPECT_TRUE(shown);  // the attempt failed at once: the dialog shows and waits for the retry
}

TEST_F(RequestDialogTest, login_dialog_start_follows_the_installation_and_the_service_start) {
    LoopbackPeer peer([](int, const Bytes&) { return Hold(); });
    console::ScopedConsoleClientPort port(peer.Port());
    struct StartCase {
        const char* components;
        bool service_just_started;
        bool server_enabled;
        const char* contact_text;
    };
    const StartCase cases[] = {
        {"0", false, true, "Vantrel is attempting to contact the Vantrel Monitor service"},
        {"4", true, false, "Waiting for the Vantrel Monitor service to initialize."},
        {"3", false, true, "Vantrel is attempting to contact the Vantrel Monitor service"},
        {"12", false, false, "Vantrel is attempting to contact the Vantrel Monitor service"},
    };
    for (const StartCase& c : cases) {
        machine_root_.SetSetupString("Components", c.components);
        console::TheConsoleState().components = console::ReadComponents();
        console::TheConsoleState().serviceJustStarted = c.service_just_started;
        console::CConnectDlg dialog;
        dialog.SetRetryInterval(10000);
        bool enabled = false;
        std::string contact;
        Soon([&] {
            enabled = window_->Enabled(console::kServerButtonId);
            contact = window_->Text(console::kContactTextId);
            window_->Press(ui::IDCANCEL);
        });
        EXPECT_EQ(dialog.Run(""), ui::IDCANCEL) << c.components;
        EXPECT_EQ(enabled, c.server_enabled) << c.components;
        EXPECT_EQ(contact, c.contact_text) << c.components;
    }
}

}  // namespace
