// AutoRate's windows under a display (label gui): the Select Sites dialog through the menu
// command in both of its modes, its date check, and the Rating Sites window waiting for the
// engine and at its end. Screenshots go to test-artifacts/screenshots/vradmin_autorate_*.png.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/ctrlsub.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <memory>
#include <string>
#include <vector>

#include "admin/command_table.h"
#include "admin/windows/autorate_dialogs.h"
#include "admin/windows/vra_app.h"
#include "controls/validate_edit.h"
#include "include/console/console_port.h"
#include "platform/fs/file_system.h"
#include "platform/net/tcp_socket.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "platform/scm/service_status.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/message_box.h"
#include "tests/restart/monitor_service/fake_monitor_service.h"
#include "tests/support/time_zone.h"
#include "tests/support/wx_gui.h"

namespace admin {
namespace {

namespace rt = platform::runtime;
namespace ui = platform::ui;
using test_support::Click;
using test_support::LoopUntil;
using test_support::WhenReady;

// 2026-12-18 09:08:07 UTC.
constexpr int64_t kAutoRateNow = 1797584887;

// A loopback port nobody listens on: the Rating Sites window keeps waiting for the engine.
uint16_t UnusedLoopbackPort() {
    platform::net::TcpSocket probe;
    platform::net::TcpSocket::Open(&probe);
    probe.Bind(platform::net::LoopbackAddress(), 0);
    uint16_t port = 0;
    probe.LocalPort(&port);
    return port;
}

class AutoRateWindowsTest : public test_support::WxUiTest {
protected:
    void SetUp() override {
        WxUiTest::SetUp();
        if (IsSkipped()) return;
        previous_directory_ = platform::fs::CurrentDirectory();
        machine_root_.WriteSettings("[Categories]\n3=News\n5=Games\n12=Sports\n");
        app_ = std::make_unique<CVraApp>(&service_);
        ASSERT_TRUE(app_->Application().RunStartHooks());
        ASSERT_NE(app_->CreateMainWindow(), nullptr);
        ASSERT_TRUE(LoopUntil([&] { return app_->MainWindow()->IsShown(); }));
        ui::SetMessageBoxPresenter([this](std::string_view text, std::string_view, const ui::MessageBoxLayout&) {
            boxes_.emplace_back(text);
            return ui::IDOK;
        });
    }
    void TearDown() override {
        if (app_ != nullptr) {
            app_->Application().RunExitHooks();
            app_.reset();
        }
        ui::SetMessageBoxPresenter({});
        if (!previous_directory_.empty()) platform::fs::ChangeDirectory(previous_directory_);
        WxUiTest::TearDown();
    }

    test_support::ScopedTimeZone zone_{test_support::kCentralEuropeanTime};
    std::shared_ptr<rt::FakeClock> clock_ = std::make_shared<rt::FakeClock>(rt::UnixSecondsToFileTime(kAutoRateNow));
    rt::ScopedClock scoped_clock_{clock_};
    // A running monitor: AutoRate's start finds nothing to do.
    restart_test::FakeMonitorService service_;
    std::unique_ptr<CVraApp> app_;
    std::vector<std::string> boxes_;
    std::string previous_directory_;
};

TEST_F(AutoRateWindowsTest, the_select_dialog_enables_dates_and_categories_only_for_their_choices) {
    ASSERT_TRUE(app_->IsCommandEnabled(ID_AUTORATE));
    console::ScopedConsoleClientPort port(UnusedLoopbackPort());
    WhenReady opened([] { return test_support::ShownTopWindow("Select Sites to Rate") != nullptr; }, [&] {
        wxTopLevelWindow* top = test_support::ShownTopWindow("Select Sites to Rate");
        EXPECT_FALSE(test_support::SaveScreenshot(top, "vradmin_autorate_select_default").empty());
        // The dialog's controls, by their ids among its window's children.
        wxWindow* specific = top->FindWindow(IDC_SPECIFIC_RANGE);
        wxWindow* category = top->FindWindow(IDC_RATE_CATEGORY);
        ASSERT_NE(specific, nullptr);
        ASSERT_NE(category, nullptr);
        EXPECT_FALSE(top->FindWindow(IDC_CATEGORY_LIST)->IsEnabled());
        auto* list = dynamic_cast<wxItemContainerImmutable*>(top->FindWindow(IDC_CATEGORY_LIST));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), 3u) << "the categories of the settings file";
        EXPECT_FALSE(top->FindWindow(IDC_SEND_NEW_SITES)->IsEnabled());
        Click(specific);
        Click(category);
    });
    auto list_enabled = [] {
        wxTopLevelWindow* top = test_support::ShownTopWindow("Select Sites to Rate");
        return top != nullptr && top->FindWindow(IDC_CATEGORY_LIST)->IsEnabled();
    };
    WhenReady chosen([&] { return opened.Done() && list_enabled(); }, [&] {
        wxTopLevelWindow* top = test_support::ShownTopWindow("Select Sites to Rate");
        EXPECT_FALSE(test_support::SaveScreenshot(top, "vradmin_autorate_select_specific").empty());
        Click(top->FindWindow(ui::IDOK));
    });
    WhenReady rating([&] { return chosen.Done() && test_support::ShownTopWindow("Rating Sites") != nullptr; }, [&] {
        wxTopLevelWindow* top = test_support::ShownTopWindow("Rating Sites");
        test_support::Settle();
        EXPECT_FALSE(test_support::SaveScreenshot(top, "vradmin_autorate_waiting").empty());
    });
    ASSERT_TRUE(app_->Application().HandleCommand(ID_AUTORATE));
    ASSERT_TRUE(LoopUntil([&] { return rating.Done(); }));
    EXPECT_TRUE(app_->HasAutoRateWindow());
    EXPECT_FALSE(app_->IsCommandEnabled(ID_AUTORATE)) << "one AutoRate window at a time";
    // Cancel closes the window; the application's idle turn then lets the object go.
    Click(test_support::ShownTopWindow("Rating Sites")->FindWindow(ui::IDCANCEL));
    EXPECT_TRUE(LoopUntil([&] { return !app_->HasAutoRateWindow(); }));
    EXPECT_TRUE(app_->IsCommandEnabled(ID_AUTORATE));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(AutoRateWindowsTest, an_until_date_before_the_since_date_keeps_the_dialog_open) {
    CSiteSelectDlg select(machine_root_.SettingsFile(), app_->MainWindow());
    select.range = static_cast<int>(AutoRateRange::kSpecificRange);
    select.traffic = 1;
    select.category = 5;
    select.since = kAutoRateNow;
    select.until = kAutoRateNow - 86400;
    ui::Dialog& d = select.dialog();
    WhenReady opened([&] { return d.Window() != nullptr && d.Window()->IsShown(); }, [&] {
        EXPECT_TRUE(d.IsEnabled(IDC_SINCE_DATE));
        EXPECT_EQ(d.GetItemText(IDC_CATEGORY_LIST, d.GetSelection(IDC_CATEGORY_LIST)), "Games");
        Click(d.ControlWindow(ui::IDOK));
    });
    WhenReady refused([&] { return opened.Done() && !boxes_.empty(); }, [&] {
        EXPECT_TRUE(d.Window()->IsShown());
        Click(d.ControlWindow(ui::IDCANCEL));
    });
    EXPECT_EQ(select.DoModal(), ui::IDCANCEL);
    EXPECT_EQ(boxes_, std::vector<std::string>{"Since Data must be before Until Date."});
}

TEST_F(AutoRateWindowsTest, the_rating_sites_window_shows_two_line_statuses_and_ends_with_ok) {
    MonitorControl& monitor = app_->Monitor();
    CAutoRateDlg window(monitor, AutoRateRequest({}, 12), machine_root_.ProgramDir(), app_->MainWindow());
    ASSERT_TRUE(window.Create());
    window.dialog().Show(true);
    ASSERT_TRUE(LoopUntil([&] { return window.dialog().Window()->IsShown(); }));
    window.SetStatus("Shutting down Vantrel.\nVantrel will restart after database update.");
    test_support::Settle();
    EXPECT_FALSE(test_support::SaveScreenshot(window.dialog().Window(), "vradmin_autorate_shutting_down").empty());
    window.SetStatus("AutoRate completed successfully.");
    window.ShowFinished();
    test_support::Settle();
    EXPECT_EQ(window.dialog().GetText(ui::IDCANCEL), "OK");
    EXPECT_FALSE(test_support::SaveScreenshot(window.dialog().Window(), "vradmin_autorate_finished").empty());
    Click(window.dialog().ControlWindow(ui::IDCANCEL));
    EXPECT_TRUE(LoopUntil([&] { return window.WindowGone(); }));
}

}  // namespace
}  // namespace admin
