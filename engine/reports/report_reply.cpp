#include "engine/reports/report_reply.h"

#include <cstdint>
#include <string>

#include "engine/core/engine_log.h"
#include "engine/reports/report_query_context.h"
#include "engine/services/console_connection.h"
#include "include/console/console_request.h"

namespace engine {
namespace {

bool SendText(ConsoleConnection& connection, std::string& text) {
    text.push_back('\0');
    return SendFrame(connection, std::string_view(text), false);
}

}  // namespace

bool EchoReportParams(ReportQueryContext& context) {
    console::ReportParams& params = context.params;
    context.requested_since = params.Since;
    context.requested_until = params.Until;
    params.Since = static_cast<int32_t>(context.main_query.start);
    params.Until = static_cast<int32_t>(context.main_query.end);
    if (context.connection == nullptr) return true;

    std::string frame = console::FormatReportParams(params);
    for (const uint32_t id : params.NodeIds) {
        const std::string item = console::FormatNodeId(id);
        if (frame.size() + item.size() + 1 > kEchoFrameSize) {
            if (!SendText(*context.connection, frame)) return false;
            frame.clear();
        }
        frame += item;
    }
    return SendText(*context.connection, frame);
}

void SendReportError(ReportQueryContext& context, int number) {
    if (context.connection == nullptr) {
        WriteLog(console::ErrorReplyText(number));
        return;
    }
    if (SendErrorReply(*context.connection, number)) context.completed = true;
}

void FinishReportRun(ReportQueryContext& context, bool done) {
    if (done) context.completed = true;
    else SendReportError(context, report_error::kServerError);
}

}  // namespace engine
