// File > Database Reset: the Database Backup and Reset dialog over [Database] of the settings
// file. OK stores what the dialog returns; Cancel stores nothing.

#include "admin/database_reset_settings.h"
#include "admin/rating_update_settings.h"
#include "admin/windows/command_seams.h"
#include "admin/windows/database_reset_dialog.h"
#include "admin/windows/vra_app.h"
#include "dblib/database_version.h"
#include "platform/fs/file_system.h"
#include "platform/runtime/clock.h"

namespace admin {

bool DatabaseResetCommand(CVraApp& app, SeamCall call) {
    if (call == SeamCall::kProbe) return true;
    const std::string program_directory =
        app.Setup().program_directory.empty() ? platform::fs::CurrentDirectory() : app.Setup().program_directory;
    const DatabaseResetSettings before = ReadDatabaseResetSettings(kEngineSettingsFile, program_directory);
    CDatabaseResetDlg dialog(app.MainWindow());
    dialog.settings = before;
    dialog.database_version = dblib::ReadDatabaseVersion();
    dialog.on_save = [&before](const DatabaseResetSettings& after) {
        const int64_t now = platform::runtime::SystemTimeAsUnixSeconds();
        return ReportDatabaseSettingsWrite(WriteDatabaseResetSettings(before, after, now, kEngineSettingsFile),
                                           kEngineSettingsFile);
    };
    dialog.DoModal();
    return true;
}

}  // namespace admin
