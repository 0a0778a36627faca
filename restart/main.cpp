// vrrestrt: started by the service host when the engine finds a database reset due; stops the
// service "Vtldbase", backs up and resets the database, and starts the service again.

#include "platform/fs/file_modes.h"
#include "restart/restart_run.h"

int main() {
    platform::fs::SetProgramUmask();
    restart::InstallRestartLog();
    restart::ScmMonitorService service;
    return restart::RunRestartProgram(service);
}
