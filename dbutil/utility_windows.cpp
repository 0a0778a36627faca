#include "dbutil/utility_windows.h"

#include <wx/dialog.h>
#include <wx/frame.h>

#include <cstdlib>

#include "dbutil/vtldbutil_app.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/wx/application.h"
#include "platform/ui/wx/message_box.h"
#include "platform/ui/wx/wx_application.h"
#include "platform/ui/wx/wx_host.h"
#include "platform/ui/wx/wx_message_box.h"

namespace dbutil {

platform::ui::DialogTemplate ProgressDialogTable() {
    using platform::ui::ControlKind;
    platform::ui::DialogTemplate table;
    table.id = kProgressDialogId;
    table.caption = "Converting Database";
    table.cx = 186;
    table.cy = 95;
    auto add = [&](ControlKind kind, const char* text, int id, int x, int y, int cx, int cy) {
        table.controls.push_back(platform::ui::MakeControl(kind, text, id, x, y, cx, cy));
    };
    add(ControlKind::kStatic, "", kProgressTextId, 7, 15, 172, 11);
    add(ControlKind::kProgressBar, "", kProgressBarId, 7, 46, 172, 14);
    add(ControlKind::kButton, "Cancel", platform::ui::IDCANCEL, 71, 74, 50, 14);
    return table;
}

DialogProgressView::DialogProgressView(CProgressDialog& owner) : dialog_(ProgressDialogTable()) {
    dialog_.on_cancel = [&owner](platform::ui::Dialog&) { owner.PressCancel(); };
    dialog_.SetCancelKeepsOpen(true);
    if (dialog_.Create()) {
        dialog_.Window()->Centre();
        dialog_.Show(true);
    }
}

void DialogProgressView::ShowText(std::string_view text) { dialog_.SetText(kProgressTextId, text); }

void DialogProgressView::SetBarRange(uint32_t upper) {
    dialog_.SetProgressRange(kProgressBarId, static_cast<int>(upper));
}

void DialogProgressView::SetBarPosition(uint32_t position) {
    dialog_.SetProgressPos(kProgressBarId, static_cast<int>(position));
}

void DialogProgressView::DispatchWaiting() { platform::ui::DispatchWaitingEvents(); }

void DialogProgressView::Close() { dialog_.Show(false); }

ProgressViewMaker WindowProgress() {
    return [](CProgressDialog& owner) { return std::make_unique<DialogProgressView>(owner); };
}

void MessageBoxes::Show(std::string_view text) {
    if (ending_) {
        standard_error_.Show(text);
        return;
    }
    platform::ui::MessageBox(text, kUtilityTitle,
                             platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

void MessageBoxes::EndWaiting() {
    ending_ = true;
    if (wxDialog* box = platform::ui::OpenMessageBox()) box->EndModal(platform::ui::IDOK);
}

int RunWithWindows(int argc, char** argv, const std::vector<std::string>& words) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool has_display =
        (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
    bool ran = false;
    int code = 1;
    if (has_display) {
        platform::ui::Application app("Orbisal", "vtldbutl", kUtilityTitle);
        MessageBoxes boxes;
        UtilityDisplays displays{WindowProgress(), &boxes};
        platform::ui::RunWxApplication(
            app, argc, argv, [&](const platform::ui::CommandLine&) -> wxWindow* {
                platform::ui::SetProgramTitle(kUtilityTitle);
                // The utility has no main window: its work runs in the loop, so that its dialog
                // and boxes are served, behind a frame that is never shown and ends the loop.
                auto* hidden = new wxFrame(nullptr, wxID_ANY, kUtilityTitle);
                // SIGTERM and the session's end close this frame. The work is not cut short
                // (a conversion has no safe point to stop at), but no message waits for a user
                // any more, and the frame goes, ending the program, once the work returns.
                hidden->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
                    boxes.EndWaiting();
                    event.Veto();
                });
                platform::ui::PostToGuiThread([&, hidden] {
                    if (!boxes.ending()) {
                        CVtldbutilApp utility(displays);
                        code = utility.Run(words);
                    }
                    ran = true;
                    hidden->Destroy();
                });
                return hidden;
            });
    }
    if (ran) return code;
    // No display: the messages go to standard error.
    CVtldbutilApp utility;
    return utility.Run(words);
}

}  // namespace dbutil
