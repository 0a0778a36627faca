#pragma once
// Where the node collection meets the console's report rows: the record filter of the
// engine-events report (BreakBy 8), which keeps its verdict in the record as FilterStatsRecord
// does. The call in force can be replaced (tests, and the report rows once they are built);
// until then no event is accepted.

#include <functional>

#include "include/records/stats_record.h"

namespace engine {

struct ReportQueryContext;

struct ReportRowsCalls {
    // EventFilter (context, record) -> whether the record is an event the report lists.
    std::function<bool(ReportQueryContext& context, records::StatsRecord& record)> EventFilter;
};

ReportRowsCalls& ReportRowsSeam();
ReportRowsCalls DefaultReportRowsCalls();

}  // namespace engine
