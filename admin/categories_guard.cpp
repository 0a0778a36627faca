#include "admin/categories_guard.h"

#include "admin/admin_strings.h"
#include "platform/fs/file.h"
#include "platform/scm/service_status.h"
#include "platform/ui/wx/message_box.h"

namespace admin {

CategoriesGuard CheckCategoriesGuard(const AdminSetup& setup, MonitorService& service) {
    if (!setup.StandAlone()) {
        return QueryMonitorServiceState(service) == platform::scm::kServiceStopped
                   ? CategoriesGuard::kEditorMayOpen
                   : CategoriesGuard::kStopServiceFirst;
    }
    std::string path = setup.program_directory;
    if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
    path += "VTLDBASE";
    path += ".RTU";
    // An open that lets nobody else in fails while the engine holds the file for writing.
    platform::fs::File file;
    const platform::fs::Error error = file.Open(path, platform::fs::Access::kRead, platform::fs::Share::kNone,
                                                platform::fs::Disposition::kOpenExisting);
    return platform::fs::Succeeded(error) ? CategoriesGuard::kEditorMayOpen : CategoriesGuard::kExitConsoleFirst;
}

bool PassCategoriesGuard(const AdminSetup& setup, MonitorService& service) {
    const CategoriesGuard guard = CheckCategoriesGuard(setup, service);
    if (guard == CategoriesGuard::kEditorMayOpen) return true;
    const uint32_t id = guard == CategoriesGuard::kStopServiceFirst ? kIdsStopServiceFirst : kIdsExitConsoleFirst;
    platform::ui::MessageBox(LoadAdminString(id), LoadAdminString(kIdsProgramTitle),
                             platform::ui::MB_OK | platform::ui::MB_ICONERROR);
    return false;
}

}  // namespace admin
