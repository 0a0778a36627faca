// The validating edits in a wx frame (label gui): simulated typing, cut and paste give what the
// headless tables give; a screenshot is saved under test-artifacts/screenshots/.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <functional>

#include "controls/validate_edit.h"
#include "platform/runtime/fake_clock.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "tests/support/headless_ui.h"
#include "tests/support/wx_gui.h"

namespace controls {
namespace {

namespace ui = platform::ui;
using namespace std::chrono_literals;
using test_support::LoopUntil;

class ValidateEditWx : public test_support::WxUiTest {
protected:
    void SetUp() override {
        WxUiTest::SetUp();
        if (IsSkipped()) return;
        test_support::RegisterRecorderClass();
        RegisterValidateClasses(nullptr, 0);
        frame_ = new wxFrame(nullptr, wxID_ANY, "Vantrel validating edits", wxPoint(0, 0), wxSize(360, 160));
        panel_ = new wxPanel(frame_);
        frame_->Show();
        parent_ = host_->AdoptWindow(panel_, test_support::kRecorderClass, 1);
        ASSERT_NE(parent_, nullptr);
    }
    void TearDown() override {
        if (frame_ != nullptr) frame_->Destroy();
        WxUiTest::TearDown();
    }
    wxTextCtrl* TextOf(HWND hwnd) {
        for (wxWindow* child : host_->WindowOf(hwnd)->GetChildren())
            if (auto* t = dynamic_cast<wxTextCtrl*>(child)) return t;
        return nullptr;
    }
    void Focus(HWND hwnd, wxUIActionSimulator& sim) {
        ui::SetFocus(hwnd);
        test_support::Settle();
        sim.MouseMove(TextOf(hwnd)->ClientToScreen(wxPoint(3, 3)));
    }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    HWND parent_ = nullptr;
};

TEST_F(ValidateEditWx, TypingCutAndPasteAsInTheHeadlessHost) {
    HWND phone = ui::CreateWindow(kValidateClass, "(###) ###-####", ui::WS_CHILD | ui::WS_VISIBLE, 20, 20, 200, 28, parent_, 2);
    HWND amount = ui::CreateWindow(kValidateNumClass, "#####.##", ui::WS_CHILD | ui::WS_VISIBLE | VNS_CURRENCY | VES_OWNFORMAT | VES_NEGFORM0,
                                   20, 70, 200, 28, parent_, 3);
    ASSERT_NE(phone, nullptr);
    ASSERT_NE(amount, nullptr);
    ASSERT_NE(TextOf(phone), nullptr);

    wxUIActionSimulator sim;
    Focus(phone, sim);
    ui::SendMessage(phone, ui::EM_SETSEL, 0, 0);
    sim.Text("555x1234567");
    ASSERT_TRUE(LoopUntil([&] { return ui::GetWindowText(phone) == "(555) 123-4567"; })) << ui::GetWindowText(phone);
    // Cut the area code: the rest moves forward.
    ui::SendMessage(phone, ui::EM_SETSEL, 1, 4);
    sim.Char(WXK_DELETE, wxMOD_SHIFT);
    ASSERT_TRUE(LoopUntil([&] { return ui::GetWindowText(phone) == "(123) 456-7___"; })) << ui::GetWindowText(phone);
    // Paste it back in front.
    ui::SendMessage(phone, ui::EM_SETSEL, 0, 0);
    sim.Char(WXK_INSERT, wxMOD_SHIFT);
    ASSERT_TRUE(LoopUntil([&] { return ui::GetWindowText(phone) == "(555) 123-4567"; })) << ui::GetWindowText(phone);

    Focus(amount, sim);
    ui::SendMessage(amount, ui::EM_SETSEL, 0, 0);
    sim.Text("1234-");
    ASSERT_TRUE(LoopUntil([&] { return ui::GetWindowText(amount).find("1234-") != std::string::npos; }))
        << ui::GetWindowText(amount);
    Focus(phone, sim);
    ASSERT_TRUE(LoopUntil([&] { return ui::GetWindowText(amount) == " ($1,234.00) "; })) << ui::GetWindowText(amount);
    double value = 0;
    ui::SendMessage(amount, VEM_GETDOUBLE, 0, reinterpret_cast<LPARAM>(&value));
    EXPECT_DOUBLE_EQ(value, -1234.0);
    test_support::Settle();
    EXPECT_EQ(TextOf(phone)->GetValue(), "(555) 123-4567") << "the control shows the model's text";
    EXPECT_FALSE(test_support::SaveScreenshot(panel_, "controls_validating_edits").empty());
}

// The date edits of the console's dialogs: a time of day and a date with spin arrows, and a
// control of the regional picture; typing, the arrow keys and the spin arrows as in the headless
// tables.
TEST_F(ValidateEditWx, DateEditsWithSpinArrows) {
    setenv("TZ", "UTC0", 1);
    tzset();
    HWND time_of_day = nullptr, date = nullptr, regional = nullptr;
    {
        // 6 May 2001 09:05:00 while the controls take their first value.
        std::tm at{};
        at.tm_year = 101;
        at.tm_mon = 4;
        at.tm_mday = 6;
        at.tm_hour = 9;
        at.tm_min = 5;
        platform::runtime::ScopedClock clock(std::make_shared<platform::runtime::FakeClock>(
            platform::runtime::UnixSecondsToFileTime(timegm(&at))));
        const ui::DWORD child = ui::WS_CHILD | ui::WS_VISIBLE;
        time_of_day = ui::CreateWindow(kValidateDateClass, "hh:tt", child | ui::WS_VSCROLL | 0x1018, 20, 15, 150, 28, parent_, 4);
        date = ui::CreateWindow(kValidateDateClass, "mm/dd/yy", child | ui::WS_VSCROLL | 0x1018, 20, 55, 170, 28, parent_, 5);
        regional = ui::CreateWindow(kValidateDateClass, "", child, 20, 95, 280, 28, parent_, 6);
    }
    ASSERT_NE(time_of_day, nullptr);
    ASSERT_NE(TextOf(time_of_day), nullptr);
    EXPECT_EQ(ui::GetWindowText(time_of_day), "_9:05");
    EXPECT_EQ(ui::GetWindowText(date), "05/06/01");
    EXPECT_EQ(ui::GetWindowText(regional), "_5/_6/01 _9:05:00 ");

    wxUIActionSimulator sim;
    Focus(time_of_day, sim);
    ui::SendMessage(time_of_day, ui::EM_SETSEL, 0, 0);
    sim.Text("13");
    ASSERT_TRUE(LoopUntil([&] { return ui::GetWindowText(time_of_day) == "13:05"; })) << ui::GetWindowText(time_of_day);
    sim.Char(WXK_UP);
    ASSERT_TRUE(LoopUntil([&] { return ui::GetWindowText(time_of_day) == "14:05"; })) << ui::GetWindowText(time_of_day);
    sim.Char(WXK_RIGHT);
    sim.Char(WXK_DOWN);
    ASSERT_TRUE(LoopUntil([&] { return ui::GetWindowText(time_of_day) == "14:04"; })) << ui::GetWindowText(time_of_day);

    // The spin arrows step the field the caret left.
    wxSpinButton* spin = nullptr;
    for (wxWindow* c : host_->WindowOf(time_of_day)->GetChildren())
        if (auto* s = dynamic_cast<wxSpinButton*>(c)) spin = s;
    ASSERT_NE(spin, nullptr) << "a control with the spin style shows spin arrows";
    for (int i = 0; i < 3; ++i) {
        wxSpinEvent up(wxEVT_SPIN_UP, spin->GetId());
        up.SetEventObject(spin);
        spin->GetEventHandler()->ProcessEvent(up);
    }
    ASSERT_TRUE(LoopUntil([&] { return ui::GetWindowText(time_of_day) == "14:07"; })) << ui::GetWindowText(time_of_day);
    int parts[7] = {};
    ui::SendMessage(time_of_day, VEM_GETTIME, 0, reinterpret_cast<LPARAM>(parts));
    EXPECT_EQ(parts[2], 14);
    EXPECT_EQ(parts[1], 7);

    // The month cleared and typed again, then the day typed over and stepped down.
    Focus(date, sim);
    ui::SendMessage(date, ui::EM_SETSEL, 0, 2);
    sim.Char(WXK_BACK);
    sim.Text("12");
    ASSERT_TRUE(LoopUntil([&] { return ui::GetWindowText(date) == "12/06/01"; })) << ui::GetWindowText(date);
    sim.Char(WXK_RIGHT);
    sim.Text("25");
    sim.Char(WXK_DOWN);
    ASSERT_TRUE(LoopUntil([&] { return ui::GetWindowText(date) == "12/24/01"; })) << ui::GetWindowText(date);
    ui::SendMessage(date, VEM_GETTIME, 0, reinterpret_cast<LPARAM>(parts));
    EXPECT_EQ(parts[3], 24);
    EXPECT_EQ(parts[4], 11);
    EXPECT_EQ(parts[5], 2001);
    EXPECT_EQ(parts[6], 1) << "24 December 2001 was a Monday";

    test_support::Settle();
    EXPECT_EQ(TextOf(date)->GetValue(), "12/24/01") << "the control shows the model's text";
    EXPECT_FALSE(test_support::SaveScreenshot(panel_, "controls_date_edits").empty());
    unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace controls
