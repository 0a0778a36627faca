#include "engine/services/console_request_calls.h"

#include "engine/services/console_connection.h"
#include "engine/services/console_login.h"
#include "engine/services/console_report_run.h"
#include "engine/services/console_session.h"
#include "engine/services/report_limits.h"
#include "include/console/console_request.h"

namespace engine {
namespace {

using console::ConsoleRequest;

int NotSupported(ConsoleConnection&, std::span<std::uint8_t>) {
    return console::kFunctionNotSupported;
}

}  // namespace

ConsoleRequestCalls DefaultConsoleRequestCalls() {
    ConsoleRequestCalls calls;

    for (std::uint16_t code = console::kFirstRequestCode; code <= console::kLastRequestCode; ++code) {
        if (ConsoleRequestHandler* handler = RequestHandler(calls, code)) *handler = NotSupported;
    }
    calls.CheckAccess = CheckConsoleAccess;
    calls.ClaimChange = ClaimConsoleChange;
    calls.ConnectionClosing = ReleaseConsoleChange;
    calls.LimitReport = LimitConsoleReport;
    calls.Login = ServeLogin;
    calls.OpenSession = ServeOpenSession;
    calls.CloseSession = ServeCloseSession;
    const auto no_schedule = [](ConsoleConnection&, console::ScheduleEntry&) {
        return console::kFunctionNotSupported;
    };
    calls.GetNextSchedule = no_schedule;
    calls.SaveSchedule = no_schedule;

    calls.RunReport = RunConsoleReport;
    return calls;
}

ConsoleRequestCalls& ConsoleRequestSeam() {
    static ConsoleRequestCalls calls = DefaultConsoleRequestCalls();
    return calls;
}

ConsoleRequestHandler* RequestHandler(ConsoleRequestCalls& calls, std::uint16_t code) {
    switch (static_cast<ConsoleRequest>(code)) {
    case ConsoleRequest::GetRules: return &calls.GetRules;
    case ConsoleRequest::AddRule: return &calls.AddRule;
    case ConsoleRequest::SetRule: return &calls.SetRule;
    case ConsoleRequest::DeleteRule: return &calls.DeleteRule;
    case ConsoleRequest::Login: return &calls.Login;
    case ConsoleRequest::GetNodeList: return &calls.GetNodeList;
    case ConsoleRequest::GetScheduleCount: return &calls.GetScheduleCount;
    case ConsoleRequest::DeleteSchedule: return &calls.DeleteSchedule;
    case ConsoleRequest::GetCategories: return &calls.GetCategories;
    case ConsoleRequest::SetCategoryRatings: return &calls.SetCategoryRatings;
    case ConsoleRequest::GetUserGroups: return &calls.GetUserGroups;
    case ConsoleRequest::SetUserGroups: return &calls.SetUserGroups;
    case ConsoleRequest::OpenSession: return &calls.OpenSession;
    case ConsoleRequest::CloseSession: return &calls.CloseSession;
    case ConsoleRequest::SetNodeInfo: return &calls.SetNodeInfo;
    case ConsoleRequest::GetAlertCount: return &calls.GetAlertCount;
    case ConsoleRequest::GetNextAlert: return &calls.GetNextAlert;
    case ConsoleRequest::SaveAlert: return &calls.SaveAlert;
    case ConsoleRequest::GetBandwidth: return &calls.GetBandwidth;
    case ConsoleRequest::SetBandwidth: return &calls.SetBandwidth;
    case ConsoleRequest::ApplyRules: return &calls.ApplyRules;
    case ConsoleRequest::QueryReport:
    case ConsoleRequest::GetNextSchedule:
    case ConsoleRequest::SaveSchedule:
        break;
    }
    return nullptr;
}

const ConsoleRequestHandler* RequestHandler(const ConsoleRequestCalls& calls, std::uint16_t code) {
    return RequestHandler(const_cast<ConsoleRequestCalls&>(calls), code);
}

}  // namespace engine
