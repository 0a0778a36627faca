#pragma once
// `CDiagDlg`: vrdiag's main window, dialog 102 "Vantrel Diagnostics" with icon 128, made
// modeless from its table. It writes the report when it opens (under the wait cursor), takes
// Start Capture, Stop Capture and Close, and shows the bytes captured. The notices of the capture
// thread and of the report reach it as work posted to the GUI thread.
//
// Every close (the Close button, Escape, the close box, and SIGTERM, SIGINT, SIGHUP and the
// desktop session's end, which the program turns into Terminate) runs the session's close, so the
// capture driver is always left in its normal mode.
//
// Message boxes: work posted to the GUI thread waits while a box shown from posted work is on the
// screen, and the close of a termination signal is such work. So the report's box, asked for by
// a posted notice, is shown from a timer instead; and Terminate, which must end the program with
// nobody at the screen, shows no box and closes one that is shown.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diag/diag_report.h"
#include "diag/diag_session.h"
#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/wx_dialog.h"

class wxTimer;
class wxWindow;

namespace diag {

inline constexpr int kDiagDialogId = 102;
inline constexpr unsigned kDiagIconId = 128;
inline constexpr char kDiagProgram[] = "vrdiag";
inline constexpr char kDiagTitle[] = "Vantrel Diagnostics";

// Dialog 102 as its table gives it.
platform::ui::DialogTemplate DiagDialogTable();

class CDiagDlg {
public:
    // `transport_library`: see CaptureDriverAccess.
    explicit CDiagDlg(DiagReport& report, std::string transport_library = {});
    ~CDiagDlg();
    CDiagDlg(const CDiagDlg&) = delete;
    CDiagDlg& operator=(const CDiagDlg&) = delete;

    // Makes the dialog with its icons, hidden; false when it cannot be made.
    bool Create();
    // Shows the dialog, lets it paint, and writes the report under the wait cursor.
    void ShowAndReport();
    // The close of a termination signal or of the desktop session's end: the same close without
    // boxes, a box on the screen closed with it.
    void Terminate();

    // Runs after the close, once the driver is closed: the program ends its loop here.
    std::function<void()> on_closed;

    platform::ui::Dialog& dialog() { return dialog_; }
    // The dialog's window, the program's main window.
    wxWindow* MainWindow() const;
    DiagSession& session() { return *session_; }

private:
    void CloseDialog();
    void ShowBox(std::uint32_t string_id);
    void ShowPendingBoxes();
    void ShowBoxNow(std::uint32_t string_id);

    platform::ui::Dialog dialog_;
    std::unique_ptr<DiagSession> session_;
    std::unique_ptr<wxTimer> box_timer_;
    std::vector<std::uint32_t> pending_boxes_;
    bool closing_ = false;
    bool quiet_ = false;
    bool showing_box_ = false;
};

}  // namespace diag
