#pragma once
// The console's rows of the statistics reports (BreakBy 1 to 6, 8, 9 and 13), as the console's
// parsers read them. After the parameter echo a reply holds, by kind:
//
//   "Sites=%X;" and per node: its name with its NUL, "%X," EndpointID, "%s," dotted address,
//       the MAC address as twelve digits (nothing for an other node), ",%X;" category
//   "TrafficTypes=%X;" and "%X;" per column: the series keys in column order
//   "Rows:%X\n" and the rows (traffic, per interval, timeline) or the event items
//
// each list ending in a line feed in place of its last separator, and an empty frame closing
// the reply, after which the writer sets the context's completion flag. Nodes are named in rows
// by their number across both node maps: the report nodes, then the other nodes. A failed send
// stops a writer at once; the run then closes the reply itself.
//
// Every row is sent: the console limits what it shows (MaxRow is not applied here).

#include <cstdint>

#include "include/records/stats_record.h"

namespace engine {

struct ReportQueryContext;
class ReportWriter;

// The bytes left in the reply buffer at which each list sends what it holds.
namespace flush_at {
inline constexpr size_t kNodeList = 99;
inline constexpr size_t kSeriesList = 60;
inline constexpr size_t kTrafficRow = 20;
inline constexpr size_t kIntervalRow = 30;
inline constexpr size_t kTimelineRow = 30;
inline constexpr size_t kEventItems = 30;
}  // namespace flush_at

// The node list of the report nodes, the other nodes, or both. False when a send failed.
bool SendSitesList(ReportQueryContext& context, bool report_nodes, bool other_nodes);

// The series list: the report's own series list when it has one, else the keys of the series
// map that have a column, in ascending order. False when a send failed.
bool SendTrafficTypes(ReportQueryContext& context);

// BreakBy 1 and 2: one line per row in row order (Flags 0x4: last first) with its node number,
// main destination, active time, volume, cost, baseline and cells.
void SendTrafficRows(ReportQueryContext& context);

// BreakBy 3: the node list of the row map.
void SendNodeTable(ReportQueryContext& context);

// BreakBy 4 (86400: local days), 5 (3600: local hours) and 9 (0: the whole range in one row, with
// its own series list when it is by category). Each interval is aggregated and sent as one line
// of totals and column sums; Flags 0x4 runs from the newest interval back.
void SendIntervalRows(ReportQueryContext& context, uint32_t interval);

// BreakBy 6 and 13: one line per statistics slice, inclusive of both ends' slices, with the
// time and volume cell of every column and row. Without a reply connection nothing is sent;
// with a ReportWriter the slices' volumes are kept in the context for the text report and its
// chart.
void SendTimeline(ReportQueryContext& context);

// BreakBy 8: the event rows of the accepted event records, in record order; with a reply
// connection they are sent as "%X:%X->%X;" items (slice start, node, partner).
void SendEventRows(ReportQueryContext& context);

// The record filter of BreakBy 8: an engine event of the subtype TrafficValue asks for, whose
// ends pass the report's node and group filters. The verdict is kept in the record.
bool EventFilter(ReportQueryContext& context, records::StatsRecord& record);

// Makes the run write its report through `writer` instead of replying on a connection.
void UseTextWriter(ReportQueryContext& context, ReportWriter* writer);

}  // namespace engine
