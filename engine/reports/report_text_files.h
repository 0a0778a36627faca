#pragma once
// The text report of a statistics run that writes a file or a web page instead of replying to
// the console: after the run has aggregated its rows, each report kind (BreakBy) hands its
// header and rows to the run's ReportWriter with a column layout of its own. The same field
// texts make fixed-width lines in text mode and fill the template's cells in HTML mode.
//
//   1, 2   traffic by node: the rating shares (CmdID 5), the ports (CmdID 14) or name, time,
//          volume with the main destination, bar, cost and baseline columns the report asks for
//   3      the node table: address, MAC, name and card maker, sorted by SortOrder
//   4, 5   one row per local day or hour of the period
//   8      the engine events (WriteEventList)
//   9      the share of each series in the whole period
//   13     the chart page: the image cell of the web server's chart of the run
//
// Field texts are at most 63 characters. Names are the run's display names.

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct ReportQueryContext;

// Writes the report of the context through its writer: true when written; false without a
// writer, and for a kind without a layout, which logs "Report can't be saved to file".
bool WriteTextReport(ReportQueryContext& context);

// The engine events of the run (its event rows), one row each: time, node, and with
// TrafficValue 4 the partner and its category. The number of rows written.
int WriteEventList(ReportQueryContext& context);

// The usage lines of an alert, written straight to the writer's output file: one per row whose
// active time is above `threshold` seconds, or with `total` one for the run's total ("Total
// Usage"). The number of lines written whole.
int WriteThresholdLines(ReportQueryContext& context, uint32_t threshold, bool total);

// The name of a series key by the run's ColorBy: direction, traffic type, category, rating level
// or traffic kind; nothing for other ColorBy values and keys without a name.
std::optional<std::string> SeriesName(const ReportQueryContext& context, uint32_t key);

// The web server's document directory: [VTLDATA] WebServerRoot of the settings file, else the
// Setup key's ApachePath followed by "/htdocs"; empty when neither is set. At most 255
// characters.
std::string GetWebServerRoot();

}  // namespace engine
