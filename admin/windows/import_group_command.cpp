// Tools > Import Group...: a group definition file chosen by the user, imported into the user
// groups and the monitor's database.

#include <optional>
#include <string>

#include "admin/admin_strings.h"
#include "admin/group_import.h"
#include "admin/windows/command_seams.h"
#include "admin/windows/vra_app.h"
#include "platform/fs/file_system.h"
#include "platform/ui/wx/wx_common_dialogs.h"

namespace admin {

bool ImportGroupCommand(CVraApp& app, SeamCall call) {
    if (call != SeamCall::kRun) return true;
    const std::optional<std::string> file =
        platform::ui::FileOpenDialog(app.MainWindow(), LoadAdminString(kIdsImportDialogTitle), kGroupImportFilter);
    if (!file) return true;
    // The program directory is the current directory from the program's start on.
    const std::string& directory = app.Setup().program_directory;
    ImportUserGroups(*file, directory.empty() ? platform::fs::CurrentDirectory() : directory);
    return true;
}

}  // namespace admin
