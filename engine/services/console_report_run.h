#pragma once
// The report of a console QueryReport: the run replies on the connection itself (the echo, its
// rows or its error, and the closing empty frame).

#include <cstdint>

#include "include/console/report_params.h"

namespace engine {

struct ConsoleConnection;

// Runs the report for the login group on a context around the connection; the context goes
// with the run. 0: the run has answered, whatever it answered.
int RunConsoleReport(ConsoleConnection& connection, console::ReportParams& params,
                     std::uint32_t login_group);

}  // namespace engine
