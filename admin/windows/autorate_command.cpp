// AutoRate: Tools > AutoRate Sites... chooses the sites, starts the monitor and hands the
// modeless Rating Sites window to the application, whose idle hook drives its file work.

#include <cerrno>

#include "admin/admin_strings.h"
#include "admin/windows/autorate_dialogs.h"
#include "admin/windows/command_seams.h"
#include "admin/windows/vra_app.h"
#include "dblib/host_log.h"
#include "platform/fs/error.h"
#include "platform/fs/file_system.h"
#include "platform/ui/wx/message_box.h"

namespace admin {

void AutoRateWindowDelete::operator()(CAutoRateDlg* window) const { delete window; }

bool AutoRateCommand(CVraApp& app, SeamCall call) {
    if (call == SeamCall::kProbe) return true;
    CSiteSelectDlg select(app.Setup().settings_path, app.MainWindow());
    if (select.DoModal() != platform::ui::IDOK) return true;
    console::ReportParams request = AutoRateRequest(select.Choice(), CurrentLocalMonth());
    app.Monitor().StartMonitor();
    std::string directory = app.Setup().program_directory;
    if (directory.empty()) directory = platform::fs::CurrentDirectory();
    auto window = std::make_unique<CAutoRateDlg>(app.Monitor(), std::move(request), directory, app.MainWindow());
    if (!window->Create()) {
        dblib::LogSystemError("RateOpts", __LINE__, static_cast<uint32_t>(platform::fs::ErrorFromErrno(errno)));
        platform::ui::MessageBox("Windows API error. See log file for details.", LoadAdminString(kIdsProgramTitle),
                                 platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
        return true;
    }
    CAutoRateDlg& shown = *window;
    app.SetAutoRateWindow(AutoRateWindow(window.release()));
    shown.Start();
    return true;
}

AutoRateIdle AutoRateIdleStep(CAutoRateDlg& window) {
    if (window.WindowGone()) return AutoRateIdle::kWindowGone;
    if (window.OnIdleStep()) return AutoRateIdle::kMoreWork;
    return window.WindowGone() ? AutoRateIdle::kWindowGone : AutoRateIdle::kNoMoreWork;
}

}  // namespace admin
