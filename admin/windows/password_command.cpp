// Tools > Password...: the Group Access Password dialog on the local password files.

#include "admin/windows/command_seams.h"
#include "admin/windows/group_password_dialog.h"
#include "admin/windows/vra_app.h"

namespace admin {

bool PasswordCommand(CVraApp& app, SeamCall call) {
    if (call == SeamCall::kRun) CGroupPasswordDlg(app.MainWindow()).DoModal();
    return true;
}

}  // namespace admin
