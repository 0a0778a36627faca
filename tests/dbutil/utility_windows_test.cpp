// The utility's windows under a display (label gui): the progress dialog with its text line,
// scaled bar and a Cancel that keeps it open, a merge's closing message box, and the program
// ending on SIGTERM while a box waits. Screenshots go to test-artifacts/screenshots/.

#include <gtest/gtest.h>
#include <signal.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dbutil/utility_windows.h"
#include "dbutil/vtldbutil_app.h"
#include "dblib/host_log.h"
#include "platform/process/child_process.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/wx/message_box.h"
#include "platform/ui/wx/wx_message_box.h"
#include "tests/dblib/merge_example.h"
#include "tests/dbutil/shown_window.h"
#include "tests/support/wx_gui.h"

namespace dbutil {
namespace {

using namespace std::chrono_literals;
using namespace dblib_test;
using test_support::WhenReady;

wxButton* ButtonLabelled(wxWindow* parent, const wxString& label) {
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* b = dynamic_cast<wxButton*>(child); b != nullptr && b->GetLabel() == label) {
            return b;
        }
        if (wxButton* inner = ButtonLabelled(child, label)) return inner;
    }
    return nullptr;
}

void Press(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

std::string Texts(wxWindow* parent) {
    std::string text;
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* t = dynamic_cast<wxStaticText*>(child)) text += t->GetLabel().utf8_str();
        text += Texts(child);
    }
    return text;
}

class UtilityWindowsTest : public test_support::WxUiTest {
protected:
    void SetUp() override {
        WxUiTest::SetUp();
        if (IsSkipped()) return;
        platform::ui::InstallWxMessageBoxes();
    }
    void TearDown() override {
        platform::ui::SetMessageBoxPresenter({});
        dblib::SetHostLogFile("");
        WxUiTest::TearDown();
    }
};

TEST_F(UtilityWindowsTest, TheProgressDialogShowsItsTextAndScaledBarAndCancelKeepsItOpen) {
    DialogProgressView* view = nullptr;
    CProgressDialog progress([&](CProgressDialog& owner) {
        auto made = std::make_unique<DialogProgressView>(owner);
        view = made.get();
        return made;
    });
    ASSERT_NE(view, nullptr);
    platform::ui::Dialog& dialog = view->dialog();
    ASSERT_NE(dialog.Window(), nullptr);
    EXPECT_TRUE(dialog.Window()->IsShown()) << "visible when created";
    EXPECT_EQ(std::string(dialog.Window()->GetTitle().utf8_str()), "Converting Database");

    progress.SetText("MachineID");
    progress.SetRange(100000);
    progress.SetPos(50000);
    test_support::Settle();
    EXPECT_EQ(dialog.GetText(kProgressTextId), "MachineID");
    EXPECT_EQ(dialog.ProgressRange(kProgressBarId), 65535);
    EXPECT_EQ(dialog.ProgressPos(kProgressBarId), 32768);
    const platform::ui::DialogBaseUnits units = dialog.BaseUnits();
    for (const platform::ui::ControlTemplate& c : dialog.Table().controls) {
        EXPECT_EQ(dialog.ControlPixels(c.id), platform::ui::ControlRect(c, units)) << c.id;
    }
    EXPECT_FALSE(test_support::SaveScreenshot(dialog.Window(), "dbutil_progress").empty());

    // Cancel, and the close box, only set the flag: the dialog stays.
    wxButton* cancel = ButtonLabelled(dialog.Window(), "Cancel");
    ASSERT_NE(cancel, nullptr);
    Press(cancel);
    EXPECT_TRUE(progress.CancelPressed());
    dialog.Window()->Close();
    test_support::Settle();
    EXPECT_TRUE(dialog.Window()->IsShown());

    progress.SetRange(40);
    progress.SetPos(10);
    EXPECT_EQ(dialog.ProgressRange(kProgressBarId), 40);
    EXPECT_EQ(dialog.ProgressPos(kProgressBarId), 10);
    progress.Close();
}

TEST_F(UtilityWindowsTest, AMergeEndsWithItsBoxUnderTheProgramTitle) {
    // The utility works in the program directory; the test's own goes back after it.
    test_support::ScopedCurrentDirectory keep_directory("/");
    test_support::TempDir source("vtl-merge-src");
    test_support::TempDir destination("vtl-merge-dst");
    WriteLegacy(source, Source());
    WriteLegacy(destination, Destination());

    std::string caption, text;
    WhenReady press(
        [] {
            return platform::ui::OpenMessageBox() != nullptr &&
                   platform::ui::OpenMessageBox()->IsShown();
        },
        [&] {
            wxDialog* box = platform::ui::OpenMessageBox();
            caption = box->GetTitle().utf8_str();
            text = Texts(box);
            test_support::SaveScreenshot(box, "dbutil_merge_complete");
            Press(ButtonLabelled(box, "OK"));
        });
    MessageBoxes boxes;
    CVtldbutilApp app(UtilityDisplays{WindowProgress(), &boxes});
    EXPECT_EQ(app.Run({"/merge", destination.Path(), source.Path()}), 0);
    EXPECT_TRUE(press.Done());
    EXPECT_EQ(caption, kUtilityTitle);
    EXPECT_EQ(text, "Database Merge Complete");
    EXPECT_EQ(StoredFiles(destination), StoredFiles(Merged()));
}

// SIGTERM ends the program also while a closing box waits for a user: the box goes, and the
// program ends with the exit code of the work it did.
TEST_F(UtilityWindowsTest, SigtermEndsTheProgramWhileItsBoxWaits) {
    test_support::TempDir source("vtl-merge-src");
    test_support::TempDir destination("vtl-merge-dst");
    WriteLegacy(source, Source());
    WriteLegacy(destination, Destination());
    struct Case {
        const char* what;
        std::vector<std::string> words;
        int exit_code;
    } cases[] = {
        {"an invalid command's box", {"/nothing"}, 1},
        {"a merge's closing box", {"/merge", destination.Path(), source.Path()}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::process::ChildProcess utility;
        ASSERT_EQ(utility.Start("vtldbutl", c.words), 0);
        ASSERT_TRUE(test_support::WaitForShownWindow(kUtilityTitle, 30000)) << "no box came";
        ASSERT_EQ(::kill(utility.pid(), SIGTERM), 0);
        const auto result = utility.Wait(30000);
        if (result != platform::process::ChildProcess::WaitResult::kEnded) {
            utility.End();
            utility.Wait();
            FAIL() << "it did not end";
        }
        EXPECT_TRUE(utility.status().exited);
        EXPECT_EQ(utility.status().code, c.exit_code);
    }
    EXPECT_EQ(StoredFiles(destination), StoredFiles(Merged()));
}

}  // namespace
}  // namespace dbutil
