#include "engine/reports/report_rows_seam.h"

namespace engine {

ReportRowsCalls DefaultReportRowsCalls() {
    ReportRowsCalls calls;
    calls.EventFilter = [](ReportQueryContext&, records::StatsRecord&) { return false; };
    const auto nothing = [](ReportQueryContext&) {};
    calls.SendTrafficRows = nothing;
    calls.SendNodeTable = nothing;
    calls.SendIntervalRows = [](ReportQueryContext&, uint32_t) {};
    calls.SendTimeline = nothing;
    calls.SendEventRows = nothing;
    calls.RunAccessReport = nothing;
    calls.RunPerformanceReport = [](ReportQueryContext&, bool) {};
    calls.RunMailReport = nothing;
    calls.RunNetworkMapReport = [](ReportQueryContext&, bool) {};
    calls.WriteTextReport = [](ReportQueryContext&) { return false; };
    return calls;
}

ReportRowsCalls& ReportRowsSeam() {
    static ReportRowsCalls calls = DefaultReportRowsCalls();
    return calls;
}

}  // namespace engine
