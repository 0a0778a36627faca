// Tools > Network Config...: the Network Configuration dialog, which writes `Subnets` with OK.

#include "admin/windows/command_seams.h"
#include "admin/windows/network_config_dialog.h"
#include "admin/windows/vra_app.h"

namespace admin {

bool NetworkConfigCommand(CVraApp& app, SeamCall call) {
    if (call == SeamCall::kProbe) return true;
    CNetworkConfigDlg dialog(app.MainWindow());
    dialog.DoModal();
    return true;
}

}  // namespace admin
