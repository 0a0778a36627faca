#pragma once
// The report pages of the web reports: a browser's ReportParams text run for its login into the
// report template of its CmdID, in a page file of the engine's temporary directory.
//
// The page is the template's head (up to its first "<TABLE") with the period, and for bar
// reports the legend, in place of "#subtitle#"; the template from "<TABLE" up to its first "<TR";
// the report's header and rows through a ReportWriter in HTML mode; the template from its first
// "</TABLE>" on; and the number of rows in place of the page's first "#count#". A template
// without "<TABLE", a "<TR" after it or a "</TABLE>" after that gets no rows: the page is the
// template with its period and count.

#include <cstdint>
#include <string>

#include "include/console/report_params.h"
#include "include/web_rpc/web_report_rpc.h"

namespace engine {

// The longest re-formatted request that a malformed text leaves in the engine log.
inline constexpr std::size_t kLoggedRequestLimit = 1024;

// 2 with the page file's path in `page`; 4 with the path of dummy.htm when the client's login
// may not see the report; the login page for a client that is not logged in; 0 (logged) for a
// malformed text, a missing template or a page file that cannot be made.
std::int32_t WebRunRequest(const std::string& request, web_rpc::Page& page,
                           const std::string& client_id);

// The text that stands for "#count#": the rows by CmdID ("%d user", "%d site", "%d node",
// "Top %d application", "Total %d", with "s" above one row for the first four; CmdID 20 without
// rows gives nothing), and for a user-group login " (based on group <name>)" with the name
// escaped for HTML.
std::string WebCountText(std::uint32_t cmd_id, std::uint32_t rows, std::uint32_t login_group);

// The period line of a page: "report from: <start> to <end>" for the request's range as of
// `now` (Until 0: the Since seconds before now up to now).
std::string WebPeriodText(const console::ReportParams& params, std::int64_t now);

// The legend items of a ColorBy, one line each; empty for a ColorBy without a legend.
std::string WebLegendText(std::uint32_t color_by);

}  // namespace engine
