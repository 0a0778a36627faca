// Tools > Oracle Login: the Oracle Login dialog over [Database] of the settings file.

#include "admin/rating_update_settings.h"
#include "admin/windows/command_seams.h"
#include "admin/windows/oracle_login_dialog.h"
#include "admin/windows/vra_app.h"

namespace admin {

bool OracleLoginCommand(CVraApp& app, SeamCall call) {
    if (call == SeamCall::kProbe) return true;
    COracleLoginDlg(kEngineSettingsFile, app.MainWindow()).DoModal();
    return true;
}

}  // namespace admin
