// Tools > Web Server...: the Web Server Configuration dialog, which writes its keys with OK.

#include "admin/windows/command_seams.h"
#include "admin/windows/server_settings_dialogs.h"
#include "admin/windows/vra_app.h"

namespace admin {

bool WebServerCommand(CVraApp& app, SeamCall call) {
    if (call == SeamCall::kProbe) return true;
    CWebServerDlg dialog(app.MainWindow());
    dialog.DoModal();
    return true;
}

}  // namespace admin
