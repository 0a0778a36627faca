#include "console/windows/dialog_request_window.h"

#include "platform/ui/event_loop.h"
#include "platform/ui/wx/message_box.h"

namespace console {

namespace ui = platform::ui;

DialogRequestWindow::DialogRequestWindow(const ui::DialogTemplate& table) : dialog_(table) {
    // Cancel (its button, Escape, the close box) is the logic's to handle: it ends the dialog.
    dialog_.SetCancelKeepsOpen(true);
    dialog_.on_cancel = [this](ui::Dialog&) {
        if (on_command) on_command(ui::IDCANCEL);
    };
    dialog_.on_command = [this](ui::Dialog&, int id) {
        if (on_command) on_command(id);
    };
}

DialogRequestWindow::~DialogRequestWindow() { *alive_ = false; }

int DialogRequestWindow::RunModalHidden(const std::function<void()>& init) {
    if (!dialog_.Create()) return -1;
    // The start runs inside the modal run, so that an end it reaches at once ends the run.
    ui::PostToGuiThread([alive = alive_, init] {
        if (*alive) init();
    });
    return dialog_.DoModalHidden();
}

void DialogRequestWindow::Show() { dialog_.Show(true); }

void DialogRequestWindow::End(int code) { dialog_.EndDialog(code); }

bool DialogRequestWindow::HasControl(int id) const { return dialog_.HasControl(id); }

void DialogRequestWindow::SetControlText(int id, std::string_view text) { dialog_.SetText(id, text); }

void DialogRequestWindow::EnableControl(int id, bool enable) { dialog_.Enable(id, enable); }

void DialogRequestWindow::SetWaitCursor(bool on) {
    if (on) {
        if (!wait_cursor_) wait_cursor_.emplace();
    } else {
        wait_cursor_.reset();
    }
}

void InstallRequestWindows() {
    SetRequestWindowMaker([](const ui::DialogTemplate& table) -> std::unique_ptr<RequestWindow> {
        return std::make_unique<DialogRequestWindow>(table);
    });
}

}  // namespace console
