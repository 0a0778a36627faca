#pragma once
// The window of a request dialog, as the dialog's logic (server_request_dlg.h) drives it: run
// modally without showing it at first, shown when the logic says, controls by id, the wait
// cursor, and the buttons pressed. The program's window is the ui layer's Dialog on the dialog's
// table (console/windows); tests run the logic with a window of their own in the headless host.
// The kind of window is chosen once, at start-up, by the window maker in force.

#include <functional>
#include <memory>
#include <string_view>

#include "platform/ui/wx/dialog_template.h"

namespace console {

class RequestWindow {
public:
    virtual ~RequestWindow() = default;

    // Runs the window modally, hidden, with the program's other windows disabled: `init` runs
    // once its controls exist, then the loop turns until End. Answers End's code; -1 when the
    // window could not be made.
    virtual int RunModalHidden(const std::function<void()>& init) = 0;
    virtual void Show() = 0;
    virtual void End(int code) = 0;

    virtual bool HasControl(int id) const = 0;
    virtual void SetControlText(int id, std::string_view text) = 0;
    virtual void EnableControl(int id, bool enable) = 0;
    // The wait cursor over the program, from true to false.
    virtual void SetWaitCursor(bool on) = 0;

    // A button was pressed (Cancel, 2, also by Escape and the close box).
    std::function<void(int id)> on_command;
};

// Makes the window of a request dialog from its table; null when none can be made.
using RequestWindowMaker = std::function<std::unique_ptr<RequestWindow>(const platform::ui::DialogTemplate& table)>;

// The maker in force (none at first: request dialogs then answer -1); answers the one it replaces.
RequestWindowMaker SetRequestWindowMaker(RequestWindowMaker maker);
std::unique_ptr<RequestWindow> MakeRequestWindow(const platform::ui::DialogTemplate& table);

}  // namespace console
