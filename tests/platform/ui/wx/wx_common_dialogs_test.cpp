// The common dialogs and printing's windows under a display (label gui): the print set-up and
// print dialogs give paper, orientation and page range, the find dialog sends its notices, an
// aborted print job (Escape in the progress window) leaves nothing, and a desktop without a tray
// refuses the tray icon.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/fdrepdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <filesystem>
#include <fstream>

#include <wx/frame.h>

#include "platform/gdi/objects.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/wx/wx_common_dialogs.h"
#include "platform/ui/wx/wx_listing_window.h"
#include "platform/ui/wx/wx_message_box.h"
#include "platform/ui/wx/wx_tray_icon.h"
#include "tests/support/wx_gui.h"

namespace platform::ui {
namespace {

using namespace std::chrono_literals;
using test_support::Click;

wxDialog* ShownDialog(const wxString& title) {
    for (wxWindow* w : wxTopLevelWindows) {
        auto* d = dynamic_cast<wxDialog*>(w);
        if (d != nullptr && d->IsShown() && d->GetTitle() == title) return d;
    }
    return nullptr;
}

template <typename T>
T* ChildLabelled(wxWindow* parent, const wxString& label) {
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* c = dynamic_cast<T*>(child); c != nullptr && c->GetLabel() == label) return c;
        if (T* deeper = ChildLabelled<T>(child, label)) return deeper;
    }
    return nullptr;
}

// Acts from a timer once a dialog of that title shows (inside its modal loop).
class OnDialog {
public:
    OnDialog(const wxString& title, std::function<void(wxDialog*)> act)
        : when_([title] { return ShownDialog(title) != nullptr; },
                [title, act = std::move(act)] { act(ShownDialog(title)); }, 50ms) {}

private:
    test_support::WhenReady when_;
};

class WxCommonDialogsTest : public test_support::WxUiTest {};

TEST_F(WxCommonDialogsTest, PrintSetupGivesPaperAndOrientationAndPrintAPageRange) {
    PageSetup setup;
    OnDialog choose("Print Setup", [](wxDialog* d) {
        ChildLabelled<wxRadioButton>(d, "&Letter")->SetValue(true);
        ChildLabelled<wxRadioButton>(d, "L&andscape")->SetValue(true);
        test_support::SaveScreenshot(d, "print_setup");
        Click(ChildLabelled<wxButton>(d, "OK"));
    });
    ASSERT_TRUE(PrintSetupDialog(nullptr, &setup));
    EXPECT_EQ(setup.paper, gdi::PaperSize::kLetter);
    EXPECT_EQ(setup.orientation, gdi::Orientation::kLandscape);

    std::vector<std::string> shown;
    SetMessageBoxPresenter([&](std::string_view text, std::string_view, const MessageBoxLayout&) {
        shown.emplace_back(text);
        return IDOK;
    });
    OnDialog range("Print", [](wxDialog* d) {
        ChildLabelled<wxRadioButton>(d, "&Pages")->SetValue(true);
        std::vector<wxTextCtrl*> edits;
        for (wxWindow* c : d->GetChildren()) {
            if (auto* t = dynamic_cast<wxTextCtrl*>(c)) edits.push_back(t);
        }
        ASSERT_EQ(edits.size(), 2u);
        edits[0]->ChangeValue("2");
        edits[1]->ChangeValue("9");  // past the last page: refused, the dialog stays
        test_support::SaveScreenshot(d, "print_dialog");
        wxButton* ok = ChildLabelled<wxButton>(d, "OK");
        Click(ok);
        wxTheApp->CallAfter([edits, ok] {
            edits[1]->ChangeValue("3");
            Click(ok);
        });
    });
    ASSERT_TRUE(PrintDialog(nullptr, 5, &setup));
    EXPECT_EQ(setup.from_page, 2);
    EXPECT_EQ(setup.to_page, 3);
    EXPECT_EQ(shown, std::vector<std::string>{"Please enter an integer between 2 and 5."});
    SetMessageBoxPresenter({});
}

TEST_F(WxCommonDialogsTest, TheFindDialogSendsFindNextAndClose) {
    FindDialog find(nullptr, "example");
    std::vector<FindDialog::Request> requests;
    bool closed = false;
    find.on_find_next = [&](const FindDialog::Request& r) { requests.push_back(r); };
    find.on_close = [&] { closed = true; };
    test_support::Settle();
    ASSERT_NE(find.Window(), nullptr);
    if (auto* match = ChildLabelled<wxCheckBox>(find.Window(), "Match case")) match->SetValue(true);
    wxFindDialogEvent next(wxEVT_FIND, find.Window()->GetId());
    next.SetFindString("example");
    next.SetFlags(wxFR_DOWN | wxFR_MATCHCASE);
    find.Window()->GetEventHandler()->ProcessEvent(next);
    wxFindDialogEvent again(wxEVT_FIND_NEXT, find.Window()->GetId());
    again.SetFindString("sites");
    again.SetFlags(wxFR_WHOLEWORD);
    find.Window()->GetEventHandler()->ProcessEvent(again);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].text, "example");
    EXPECT_TRUE(requests[0].down);
    EXPECT_TRUE(requests[0].match_case);
    EXPECT_FALSE(requests[1].down);
    EXPECT_TRUE(requests[1].whole_word);
    EXPECT_FALSE(test_support::SaveScreenshot(find.Window(), "find_dialog").empty());
    wxFindDialogEvent close(wxEVT_FIND_CLOSE, find.Window()->GetId());
    find.Window()->GetEventHandler()->ProcessEvent(close);
    EXPECT_TRUE(closed);
    EXPECT_EQ(find.Window(), nullptr);
}

class ThreePages : public PrintableView {
public:
    bool OnPreparePrinting(PrintInfo& info) override {
        info.max_page = 3;
        return true;
    }
    void OnPrint(gdi::DeviceContext& dc, PrintInfo& info) override { dc.TextOut(100, 100, "page"); }
};

TEST_F(WxCommonDialogsTest, EscapeInThePrintProgressLeavesNoFileAndSendsNothing) {
    PrinterHandoff handoff;
    std::vector<std::vector<std::string>> runs;
    handoff.default_printer = [] { return std::optional<std::string>("office"); };
    handoff.run = [&](const std::vector<std::string>& argv, std::string*) {
        runs.push_back(argv);
        return true;
    };
    ThreePages view;
    PrintProgress progress(nullptr, "Printing");
    test_support::Settle();
    const AbortCheck check = progress.Check();
    int asked = 0;
    const PrintResult result = PrintView(view, "job", PageSetup{}, [&] {
        if (++asked == 1) {
            // Escape pressed in the progress window while the first page prints; it arrives
            // through the loop that the check runs.
            wxDialog* window = ShownDialog("Printing");
            EXPECT_NE(window, nullptr);
            if (window != nullptr) {
                auto* key = new wxKeyEvent(wxEVT_CHAR_HOOK);
                key->m_keyCode = WXK_ESCAPE;
                key->SetEventObject(window);
                wxQueueEvent(window, key);
            }
        }
        return check();
    }, &handoff);
    EXPECT_EQ(result.outcome, PrintOutcome::kAborted);
    EXPECT_TRUE(runs.empty());
}

TEST_F(WxCommonDialogsTest, WithoutATrayAddingTheIconAnswersFalse) {
    if (TrayIcon::Available()) GTEST_SKIP() << "this desktop has a tray";
    gdi::ImageSurface image(16, 16);
    TrayIcon icon;
    EXPECT_FALSE(icon.Add(image, "Vantrel"));
    EXPECT_FALSE(icon.Shown());
}

TEST_F(WxCommonDialogsTest, AListingShowsAFilesLinesReadOnly) {
    const std::string path = machine_root_.Root() + "/vtl.log";
    std::ofstream(path, std::ios::binary) << "Mon Dec  1 09:00:00 2025: Login accepted\r\n"
                                             "Mon Dec  1 09:00:05 2025: Report started\r\n";
    wxFrame* frame = ShowListingOfFile(path);
    ASSERT_NE(frame, nullptr);
    wxTextCtrl* text = nullptr;
    for (wxWindow* c : frame->GetChildren()) text = text != nullptr ? text : dynamic_cast<wxTextCtrl*>(c);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->IsEditable());
    EXPECT_EQ(std::string(text->GetValue().utf8_str()),
              "Mon Dec  1 09:00:00 2025: Login accepted\nMon Dec  1 09:00:05 2025: Report started\n");
    EXPECT_FALSE(test_support::SaveScreenshot(frame, "listing").empty());
    frame->Destroy();
    EXPECT_EQ(ShowListingOfFile(machine_root_.Root() + "/missing.log"), nullptr);
}

}  // namespace
}  // namespace platform::ui
