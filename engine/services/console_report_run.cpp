#include "engine/services/console_report_run.h"

#include "engine/reports/report_query_context.h"
#include "engine/reports/report_run.h"
#include "engine/services/normalize_report_params.h"

namespace engine {

int RunConsoleReport(ConsoleConnection& connection, console::ReportParams& params,
                     std::uint32_t login_group) {
    ReportQueryContext context(params);
    context.connection = &connection;
    context.login_group = login_group;
    NormalizeReportParams(&context.params);
    RunReport(context);
    return 0;
}

}  // namespace engine
