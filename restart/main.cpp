// vrrestrt: started by the service host when the engine finds a database reset due; stops the
// service "Vtldbase", backs up and resets the database, and starts the service again.
//
// It takes no arguments. Any argument (a user's "--help" included) only prints what the program
// does, so that nobody resets a database by asking how to use the program.

#include <cstdio>
#include <string>

#include "dblib/database_version.h"
#include "platform/fs/file_modes.h"
#include "restart/restart_run.h"

int main(int argc, char**) {
    platform::fs::SetProgramUmask();
    if (argc > 1) {
        std::fprintf(stderr,
                     "usage: vrrestrt\n"
                     "vrrestrt stops the monitor, backs up and resets the database, starts the monitor.\n"
                     "The service host runs it, without arguments, when a database reset falls due;\n"
                     "it takes no arguments and did nothing now.\n");
        return 2;
    }
    if (const std::string missing = dblib::MissingProgramDirectoryText(); !missing.empty()) {
        std::fprintf(stderr, "vrrestrt: %s\n", missing.c_str());
        return 1;
    }
    restart::InstallRestartLog();
    restart::ScmMonitorService service;
    return restart::RunRestartProgram(service);
}
