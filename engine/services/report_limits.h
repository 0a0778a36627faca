#pragma once
// What a login other than the administrator's may ask of a report, as the console itself limits
// what such a login can request. The console protocol server applies it to every QueryReport
// before the report runs, and the web report pages to their group logins.
//
// - The administrator (0xFFFFFFFF): everything.
// - Any other login (group 0, the global read-only access, and the user groups): not the Login
//   report (BreakBy 8 with TrafficValue 6, or 0, whose events include the logins), which the
//   console offers only with write access.
// - A user group G besides: not the IP table (BreakBy 3); the node list must be empty or exactly
//   G, and becomes G; NodeID must be 0, G, a remote site, or a machine whose group is G.

#include <cstdint>

#include "include/console/report_params.h"

namespace engine {

struct ConsoleConnection;

// 0, with the node list narrowed to G for a user group; or error 17, with `params` unchanged.
int LimitReportForLogin(std::uint32_t login_group, console::ReportParams* params);

// The server's report limit: the connection's login group (set by the access check) applied to
// the parameters, and told to the run. A connection without a login group is refused (17).
int LimitConsoleReport(ConsoleConnection& connection, console::ReportParams* params,
                       std::uint32_t* login_group);

}  // namespace engine
