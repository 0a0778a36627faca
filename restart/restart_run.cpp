#include "restart/restart_run.h"

#include "dblib/host_log.h"
#include "restart/database_reset.h"
#include "restart/monitor_service/restart_strings.h"

namespace restart {

void InstallRestartLog() {
    dblib::SetHostLogFile(kRestartLogFile);
    dblib::InstallHostLogHook();
}

int RunRestartProgram(MonitorService& service) {
    RegisterRestartStrings();
    if (!WaitForMonitorServiceStop(service)) return 1;
    const bool reset = ResetDatabase();
    StartMonitorService(service);
    return reset ? 0 : 1;
}

}  // namespace restart
