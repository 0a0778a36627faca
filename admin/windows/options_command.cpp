// Tools > Options...: the Options dialog over the Setup key's option values.

#include "admin/windows/command_seams.h"
#include "admin/windows/option_dialog.h"
#include "admin/windows/vra_app.h"

namespace admin {

bool OptionsCommand(CVraApp& app, SeamCall call) {
    if (call == SeamCall::kProbe) return true;
    RunOptions(app.MainWindow());
    return true;
}

}  // namespace admin
