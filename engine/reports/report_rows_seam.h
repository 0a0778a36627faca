#pragma once
// Where the report query engine meets the writers of its reports: the console's report rows,
// the access-log, e-mail, network-map and application performance reports, and the text report
// of a run that writes a file. The calls in force can be replaced (tests). The console's report
// rows and the event filter are in place; a writer not yet built sends or writes nothing, so
// its run ends with just the closing empty frame that RunReport sends when no writer completed.
//
// A writer that sends the closing empty frame of a reply sets the context's completion flag.

#include <cstdint>
#include <functional>

#include "include/records/stats_record.h"

namespace engine {

struct ReportQueryContext;

struct ReportRowsCalls {
    // EventFilter (context, record) -> whether the record is an event the report lists; keeps
    // its verdict in the record as FilterStatsRecord does.
    std::function<bool(ReportQueryContext& context, records::StatsRecord& record)> EventFilter;

    // The console's report rows.
    std::function<void(ReportQueryContext& context)> SendTrafficRows;  // BreakBy 1 and 2
    std::function<void(ReportQueryContext& context)> SendNodeTable;    // BreakBy 3
    // BreakBy 4 (86400 seconds), 5 (3600) and 9 (0: the whole range in one row).
    std::function<void(ReportQueryContext& context, uint32_t interval)> SendIntervalRows;
    std::function<void(ReportQueryContext& context)> SendTimeline;  // BreakBy 6 and 13
    // BreakBy 8; also fills the event rows a text report lists, without a connection.
    std::function<void(ReportQueryContext& context)> SendEventRows;

    // The report kinds that run on the context by themselves.
    std::function<void(ReportQueryContext& context)> RunAccessReport;  // BreakBy 7
    // BreakBy 12, from the access log, or from the rows the statistics gave.
    std::function<void(ReportQueryContext& context, bool from_statistics)> RunPerformanceReport;
    std::function<void(ReportQueryContext& context)> RunMailReport;  // BreakBy 11
    // BreakBy 10; local destinations when ColorBy is 12.
    std::function<void(ReportQueryContext& context, bool local_destinations)> RunNetworkMapReport;

    // The text report of a run with a ReportWriter -> whether it was written.
    std::function<bool(ReportQueryContext& context)> WriteTextReport;
};

ReportRowsCalls& ReportRowsSeam();
ReportRowsCalls DefaultReportRowsCalls();

}  // namespace engine
