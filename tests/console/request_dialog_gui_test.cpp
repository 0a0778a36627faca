// The request dialogs' windows under a display: dialog 199 with a refused connection in its status
// line and dialog 191 over a request under way, each shown after its hidden start, saved as a
// screenshot and ended by a click on Cancel.

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/utils.h>

#include <functional>
#include <string>

#include "console/console_state.h"
#include "console/login_socket.h"
#include "console/request_dialog_tables.h"
#include "console/server_session.h"
#include "console/windows/dialog_request_window.h"
#include "include/console/console_port.h"
#include "tests/console/support/console_test_support.h"
#include "tests/support/wx_gui.h"

namespace {

namespace ui = platform::ui;
using console_test::Bytes;
using console_test::LoopbackPeer;
using test_support::WhenReady;
using test_support::Click;

class RequestDialogGuiTest : public test_support::WxUiTest {
protected:
    void SetUp() override {
        WxUiTest::SetUp();
        if (IsSkipped()) return;
        console::ResetConsoleState();
        console::ResetServerSession();
        previous_ = console::SetRequestWindowMaker(
            [this](const ui::DialogTemplate& table) -> std::unique_ptr<console::RequestWindow> {
                auto window = std::make_unique<console::DialogRequestWindow>(table);
                window_ = window.get();
                return window;
            });
    }
    void TearDown() override {
        if (!IsSkipped()) console::SetRequestWindowMaker(std::move(previous_));
        console::ResetConsoleState();
        console::ResetServerSession();
        WxUiTest::TearDown();
    }

    bool Shown() const { return window_ != nullptr && window_->dialog().Window() != nullptr && window_->dialog().Window()->IsShown(); }

    console::DialogRequestWindow* window_ = nullptr;
    console::RequestWindowMaker previous_;
};

TEST_F(RequestDialogGuiTest, login_dialog_shows_the_refused_connection_in_its_status_line) {
    console::ScopedConsoleClientPort port(console_test::FreeLoopbackPort());
    console::CConnectDlg dialog;
    dialog.SetRetryInterval(10000);
    const std::string refused = "Monitor service is not ready. Check to see if the monitor service is running.";
    std::string shot;
    bool server_enabled = false;
    WhenReady look([&] { return Shown() && window_->dialog().GetText(console::kStatusTextId) == refused; }, [&] {
        server_enabled = window_->dialog().IsEnabled(console::kServerButtonId);
        shot = test_support::SaveScreenshot(window_->dialog().Window(), "console_dialog_199");
        Click(window_->dialog().ControlWindow(ui::IDCANCEL));
    });

    EXPECT_EQ(dialog.Run(""), ui::IDCANCEL);
    EXPECT_TRUE(look.Done());
    EXPECT_TRUE(server_enabled);
    EXPECT_FALSE(shot.empty());
}

TEST_F(RequestDialogGuiTest, request_dialog_stays_hidden_with_the_wait_cursor_then_shows_until_cancel) {
    LoopbackPeer peer([](int, const Bytes&) {
        LoopbackPeer::Answer answer;
        answer.hold = true;
        return answer;
    });
    console::ScopedConsoleClientPort port(peer.Port());
    console::CServerRequestDlg dialog(console::kRequestDialogId);
    auto* socket = new console_test::RecordingSocket({2, {}}, &dialog);
    dialog.SetSocket(std::unique_ptr<console::CServerSocket>(socket));
    bool busy_while_hidden = false;
    WhenReady hidden([&] { return window_ != nullptr && peer.Connections().size() == 1 && !Shown(); },
                     [&] { busy_while_hidden = wxIsBusy(); });
    std::string shot;
    WhenReady look([&] { return Shown(); }, [&] {
        shot = test_support::SaveScreenshot(window_->dialog().Window(), "console_dialog_191");
        Click(window_->dialog().ControlWindow(ui::IDCANCEL));
    });

    EXPECT_EQ(dialog.RunModal(), ui::IDCANCEL);
    EXPECT_TRUE(hidden.Done());
    EXPECT_TRUE(busy_while_hidden);
    EXPECT_TRUE(look.Done());
    EXPECT_FALSE(wxIsBusy());
    EXPECT_EQ(socket->Result(), 18);
    EXPECT_FALSE(shot.empty());
}

}  // namespace
