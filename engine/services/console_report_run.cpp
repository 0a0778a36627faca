#include "engine/services/console_report_run.h"

#include "engine/reports/report_query_context.h"
#include "engine/reports/report_run.h"
#include "include/console/report_normalizers.h"

namespace engine {

int RunConsoleReport(ConsoleConnection& connection, console::ReportParams& params,
                     std::uint32_t login_group) {
    ReportQueryContext context(params);
    context.connection = &connection;
    context.login_group = login_group;
    console::NormalizeReportParams(&context.params);
    RunReport(context);
    return 0;
}

}  // namespace engine
