// The validating edits in a wx frame (label gui): simulated typing, cut and paste give what the
// headless tables give; a screenshot is saved under test-artifacts/screenshots/.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>

#include "controls/validate_edit.h"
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

bool LoopUntil(const std::function<bool()>& done, std::chrono::seconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    ui::RunLoopUntil([&] { return done() || std::chrono::steady_clock::now() > deadline; });
    return done();
}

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

}  // namespace
}  // namespace controls
