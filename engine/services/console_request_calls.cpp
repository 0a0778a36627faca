#include "engine/services/console_request_calls.h"

#include "engine/categories/category_table.h"
#include "engine/services/alert_requests.h"
#include "engine/services/bandwidth_requests.h"
#include "engine/services/category_requests.h"
#include "engine/services/console_connection.h"
#include "engine/services/console_login.h"
#include "engine/services/console_report_run.h"
#include "engine/services/console_session.h"
#include "engine/services/group_requests.h"
#include "engine/services/node_requests.h"
#include "engine/services/profile_numbers.h"
#include "engine/services/report_limits.h"
#include "engine/services/rule_requests.h"
#include "engine/services/schedule_requests.h"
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

    calls.GetRules = GetRules;
    calls.AddRule = AddRule;
    calls.SetRule = SetRule;
    calls.DeleteRule = DeleteRule;
    calls.ApplyRules = ApplyRules;
    calls.GetNodeList = GetNodeList;
    calls.SetNodeInfo = SetNodeInfo;
    calls.GetCategories = [](ConsoleConnection& connection, std::span<std::uint8_t> data) {
        return GetCategories(connection, data, EngineCategoryTable());
    };
    calls.SetCategoryRatings = [](ConsoleConnection& connection, std::span<std::uint8_t> data) {
        return SetCategoryRatings(connection, data, EngineCategoryTable(), EngineSettingsPath());
    };
    calls.GetUserGroups = GetUserGroups;
    calls.SetUserGroups = SetUserGroups;
    calls.GetScheduleCount = GetScheduleCount;
    calls.GetNextSchedule = GetNextSchedule;
    calls.SaveSchedule = SaveSchedule;
    calls.DeleteSchedule = DeleteSchedule;
    calls.GetAlertCount = GetAlertCount;
    calls.GetNextAlert = GetNextAlert;
    calls.SaveAlert = SaveAlert;
    calls.GetBandwidth = GetBandwidth;
    calls.SetBandwidth = SetBandwidth;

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
