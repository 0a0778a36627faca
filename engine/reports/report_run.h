#pragma once
// The run of one report. Every report of the engine, whether the console asks for it, an alert
// or a scheduled report falls due, or a browser asks for a page, is one ReportParams run on one
// ReportQueryContext by RunReport: the access-log, network-map, e-mail and (from the access
// log) application performance reports go to their writers; every other kind gathers the
// statistics records of its range, and of its baseline period, and is built from them inside
// the gathering's callback, while the records are mapped.

#include <cstdint>

#include "engine/storage/stats_query.h"
#include "include/records/stats_record.h"
#include "include/vtldata/vtldata.h"

namespace engine {

struct ReportQueryContext;

// Runs the report of the context (the caller has built it around its params, with the reply
// connection or the text report's writer, and normalised the params) and returns the completion
// flag. A run with a reply connection whose writer did not close the reply ends with one empty
// frame.
bool RunReport(ReportQueryContext& context);

// The callback of the run's statistics queries: the main query's records are kept and, with a
// baseline, the baseline period is gathered from inside this call; the report is built once all
// records are there.
void OnStatsGathered(StatsQuery* query, records::StatsRecord* first, uint32_t count);

// Builds the report from the gathered records: the nodes and series, the rows named and in map
// order, then by BreakBy the aggregation and the writer of the kind, and the text report when
// the run writes one.
void BuildReport(ReportQueryContext& context);

// The start of the baseline period of a report starting at `main_start`: its local time moved by
// BaseCode (0 a day back, 1 seven days back, 2 a month back, 3 to the local date of `base_date`
// with the same time of day), converted back with the daylight-saving time the calendar has
// there. False for another BaseCode.
bool BaselineStart(DBTime main_start, uint32_t base_code, DBTime base_date, DBTime* start);

}  // namespace engine
