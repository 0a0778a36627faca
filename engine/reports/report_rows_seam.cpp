#include "engine/reports/report_rows_seam.h"

#include "engine/reports/report_rows.h"
#include "engine/reports/report_text_files.h"

namespace engine {

ReportRowsCalls DefaultReportRowsCalls() {
    ReportRowsCalls calls;
    calls.EventFilter = EventFilter;
    const auto nothing = [](ReportQueryContext&) {};
    calls.SendTrafficRows = SendTrafficRows;
    calls.SendNodeTable = SendNodeTable;
    calls.SendIntervalRows = SendIntervalRows;
    calls.SendTimeline = SendTimeline;
    calls.SendEventRows = SendEventRows;
    calls.RunAccessReport = nothing;
    calls.RunPerformanceReport = [](ReportQueryContext&, bool) {};
    calls.RunMailReport = nothing;
    calls.RunNetworkMapReport = [](ReportQueryContext&, bool) {};
    calls.WriteTextReport = WriteTextReport;
    return calls;
}

ReportRowsCalls& ReportRowsSeam() {
    static ReportRowsCalls calls = DefaultReportRowsCalls();
    return calls;
}

}  // namespace engine
