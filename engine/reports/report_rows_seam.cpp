#include "engine/reports/report_rows_seam.h"

#include "engine/reports/access_report.h"
#include "engine/reports/mail_report.h"
#include "engine/reports/network_map_report.h"
#include "engine/reports/performance_report.h"
#include "engine/reports/report_rows.h"
#include "engine/reports/report_text_files.h"

namespace engine {

ReportRowsCalls DefaultReportRowsCalls() {
    ReportRowsCalls calls;
    calls.EventFilter = EventFilter;
    calls.SendTrafficRows = SendTrafficRows;
    calls.SendNodeTable = SendNodeTable;
    calls.SendIntervalRows = SendIntervalRows;
    calls.SendTimeline = SendTimeline;
    calls.SendEventRows = SendEventRows;
    calls.RunAccessReport = RunAccessReport;
    calls.RunPerformanceReport = RunPerformanceReport;
    calls.RunMailReport = RunMailReport;
    calls.RunNetworkMapReport = RunNetworkMapReport;
    calls.WriteTextReport = WriteTextReport;
    return calls;
}

ReportRowsCalls& ReportRowsSeam() {
    static ReportRowsCalls calls = DefaultReportRowsCalls();
    return calls;
}

}  // namespace engine
