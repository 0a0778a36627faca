// Command 32775 (sent by no menu item): the Backup Options dialog over the program's per-user
// profile.

#include "admin/windows/backup_options_dialog.h"
#include "admin/windows/command_seams.h"
#include "admin/windows/vra_app.h"
#include "platform/fs/file_system.h"

namespace admin {

bool BackupOptionsCommand(CVraApp& app, SeamCall call) {
    if (call == SeamCall::kProbe) return true;
    const std::string program_directory =
        app.Setup().program_directory.empty() ? platform::fs::CurrentDirectory() : app.Setup().program_directory;
    CBackupOptionsDlg(app.Application().Profile(), program_directory, app.MainWindow()).DoModal();
    return true;
}

}  // namespace admin
