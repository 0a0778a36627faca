#pragma once
// The run of the restart program: stop the monitor service (trying for 30 seconds), reset the
// database once it is stopped, and start the service again whatever the reset's result.

#include "restart/monitor_service/monitor_service.h"

namespace restart {

// The program's own log, relative to the current directory (the program directory once the
// reset has read it).
inline constexpr char kRestartLogFile[] = ".\\vrrestrt.log";

// Points the database library's host log at kRestartLogFile.
void InstallRestartLog();

// The whole run; the program's exit code: 0 when the reset ran and succeeded, else 1 (also
// when the service did not stop, in which case nothing is reset and nothing started).
int RunRestartProgram(MonitorService& service);

}  // namespace restart
