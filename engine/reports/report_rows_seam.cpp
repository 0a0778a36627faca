#include "engine/reports/report_rows_seam.h"

namespace engine {

ReportRowsCalls DefaultReportRowsCalls() {
    ReportRowsCalls calls;
    calls.EventFilter = [](ReportQueryContext&, records::StatsRecord&) { return false; };
    return calls;
}

ReportRowsCalls& ReportRowsSeam() {
    static ReportRowsCalls calls = DefaultReportRowsCalls();
    return calls;
}

}  // namespace engine
