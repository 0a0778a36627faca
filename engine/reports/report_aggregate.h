#pragma once
// The aggregation of a statistics report: the accepted records of a time range summed into the
// rows of the row map, with their series cells, active times, kind volumes and counts, the main
// destination of each row and the baseline period; and the order of the rows.
//
// Active times are summed over slices by the longest activity in each: two records of one row
// in one slice count the longer of their durations, in two slices both. The records are walked
// from a cursor that each call leaves where its walk ended, so that consecutive ranges (the
// days, hours or slices of a report) walk the records once.

#include <cstdint>

#include "engine/identity/endpoint_id.h"
#include "include/vtldata/vtldata.h"

namespace engine {

struct ReportQueryContext;

// The time array (seconds) and/or the volume array (bytes) of the run: one cell per row and
// series in use, zeroed. False when memory ran out (the arrays are left empty).
bool AllocateReportCells(ReportQueryContext& context, bool times, bool volumes);

// Sums the accepted main records whose slice lies in [start, end) into the rows (and the cells
// of whichever arrays are allocated) and into the context's totals, each accepted record once in
// the totals. With ShowMainDestination each row gets its main destination; with IncludeBaseline
// the baseline period [start - shift, end - shift) is aggregated as well. Returns 1 (true).
bool AggregateRange(ReportQueryContext& context, DBTime start, DBTime end);

// Sums the accepted baseline records whose slice lies in [start, end) into the rows' baseline
// volume and active time and the context's baseline totals. Returns true.
bool AggregateBaseline(ReportQueryContext& context, DBTime start, DBTime end);

// The node index (NodeIndex) of the partner with which `node` has the largest sum, over the
// accepted main records [from, to): bytes with Flags 0x1, else seconds. The lowest index wins
// among equal sums; -1 when no partner has anything.
int32_t FindMainDestination(ReportQueryContext& context, EndpointID node, uint32_t from,
                            uint32_t to);

// Orders the row order: SortOrder 2 by name, 3 by sort value, ascending; others leave map order.
// Rows with equal keys keep their order, so that a reply is the same every time.
void SortReportRows(ReportQueryContext& context);

}  // namespace engine
