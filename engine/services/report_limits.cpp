// The report limits of the logins other than the administrator's.

#include "engine/services/report_limits.h"

#include "common/user_groups/group_membership.h"
#include "engine/identity/endpoint_id.h"
#include "engine/services/console_connection.h"
#include "include/console/console_request.h"
#include "include/password/change_password.h"

namespace engine {
namespace {

constexpr std::uint32_t kEventsReport = 8;
constexpr std::uint32_t kIpTable = 3;
constexpr std::uint32_t kAllEvents = 0;
constexpr std::uint32_t kLoginEvents = 6;
constexpr std::uint32_t kGlobalReadOnly = 0;

bool NodeAllowed(std::uint32_t group, EndpointID node) {
    if (node == kNoNode || node == group || IsRemoteID(node)) return true;
    return IsLocalID(node) && user_groups::FindUserGroup(node) == group;
}

}  // namespace

int LimitReportForLogin(std::uint32_t login_group, console::ReportParams* params) {
    if (login_group == password::kAdministratorGroup) return 0;
    if (params->BreakBy == kEventsReport &&
        (params->TrafficValue == kLoginEvents || params->TrafficValue == kAllEvents)) {
        return console::kPasswordInvalid;
    }
    if (login_group == kGlobalReadOnly) return 0;

    if (params->BreakBy == kIpTable) return console::kPasswordInvalid;
    const std::vector<std::uint32_t>& nodes = params->NodeIds;
    if (!nodes.empty() && !(nodes.size() == 1 && nodes[0] == login_group)) {
        return console::kPasswordInvalid;
    }
    if (!NodeAllowed(login_group, params->NodeID)) return console::kPasswordInvalid;
    params->NodeIds = {login_group};
    params->NodeCount = 1;
    return 0;
}

int LimitConsoleReport(ConsoleConnection& connection, console::ReportParams* params,
                       std::uint32_t* login_group) {
    if (!connection.login_group) return console::kPasswordInvalid;
    if (const int error = LimitReportForLogin(*connection.login_group, params); error != 0) {
        return error;
    }
    *login_group = *connection.login_group;
    return 0;
}

}  // namespace engine
