#pragma once
// What must hold before the site categories are edited: the monitor must not hold the ratings
// files. With the service, it must be stopped; on a stand-alone installation the user ratings
// file VTLDBASE.RTU of the program directory must exist and no program (the console's engine)
// may hold it open. Otherwise an error box says what to do.

#include "admin/admin_setup.h"
#include "admin/monitor_control.h"

namespace admin {

enum class CategoriesGuard {
    kEditorMayOpen,
    kStopServiceFirst,  // string 1018
    kExitConsoleFirst,  // string 1019
};

CategoriesGuard CheckCategoriesGuard(const AdminSetup& setup, MonitorService& service);

// The check with its message shown (error icon); true when the editor may open.
bool PassCategoriesGuard(const AdminSetup& setup, MonitorService& service);

}  // namespace admin
