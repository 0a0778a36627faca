#include "engine/services/web_pages.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "common/user_groups/user_groups.h"
#include "engine/core/html_escape.h"
#include "engine/core/time_now.h"
#include "engine/identity/identity_tables.h"
#include "engine/reports/format_id_name.h"
#include "engine/services/date_helpers.h"
#include "engine/services/web_login_list.h"
#include "engine/services/web_template_copy.h"

namespace engine {
namespace {

constexpr char kCmdIdMarker[] = "NAME=\"CmdID\"";
constexpr char kGroupsMarker[] = "<SELECT NAME=\"Groups\">";
constexpr char kUserMarker[] = "<SELECT NAME=\"User\">";
constexpr char kSinceMarker[] = "NAME=\"Since\"";
constexpr char kUntilMarker[] = "NAME=\"Until\"";
constexpr std::uint32_t kReportFilterGroup = 0x7FFFFFFF;  // the nodes left out of reports
constexpr int kNameSize = 128;

struct FormKind {
    bool groups = false;
    bool users = false;
    std::int64_t since_back = 0;  // 0: no Since and Until values
};

FormKind KindOf(std::int32_t form) {
    switch (form) {
    case 1: case 2: case 10: case 11: case 14: case 20: case 25: case 26:
        return {true, false, 3600};
    case 4:
        return {true, false, 86400};
    case 3: case 7: case 9: case 13: case 22: case 23: case 24:
        return {false, false, 3600};
    case 5:
        return {false, false, 86400};
    case 6: case 8: case 12: case 27:
        return {false, true, 3600};
    default:  // 15-19 and 21
        return {};
    }
}

// The database password and the global read-only access see every group and node.
bool IsUserGroupLogin(std::uint32_t group) {
    return group != kWebFullAccess && group != 0;
}

std::string Option(std::uint32_t id, std::string_view name, bool selected) {
    char head[64];
    std::snprintf(head, sizeof head, "\r\n<OPTION VALUE=\"%ld\"%s>",
                  static_cast<long>(static_cast<std::int32_t>(id)), selected ? " SELECTED" : "");
    return head + HtmlEscape(name);
}

std::string GroupName(std::uint32_t id) {
    char name[kNameSize] = {};
    user_groups::GetUserGroupName(id, name, sizeof name);
    return name;
}

std::string GroupList(std::uint32_t group) {
    if (IsUserGroupLogin(group)) return Option(group, GroupName(group), true);
    std::string list = "\r\n<OPTION VALUE=\"0\" SELECTED>All Groups";
    std::uint32_t id = 0;
    while (user_groups::GetNextUserGroup(&id)) {
        if (id != kReportFilterGroup) list += Option(id, GroupName(id), false);
    }
    return list;
}

std::vector<std::uint32_t> ListedNodes(std::uint32_t group) {
    if (IsUserGroupLogin(group)) return user_groups::ReadUserGroupMembers(group);
    std::vector<std::uint32_t> nodes(1024);
    for (;;) {
        const std::int32_t count = Identities().GetLocalNodeList(
            nodes.data(), static_cast<std::int32_t>(nodes.size()), true, 0);
        if (count <= static_cast<std::int32_t>(nodes.size())) {
            nodes.resize(std::max<std::int32_t>(count, 0));
            return nodes;
        }
        nodes.resize(static_cast<std::size_t>(count));
    }
}

std::string UserList(std::uint32_t group) {
    std::vector<std::pair<std::string, std::uint32_t>> named;
    for (const std::uint32_t id : ListedNodes(group)) {
        char name[kNameSize] = {};
        FormatIDName(id, name, sizeof name);
        named.emplace_back(name, id);
    }
    // Byte by byte, as unsigned characters.
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string list = "\r\n<OPTION VALUE=\"0\" SELECTED>All Users";
    for (const auto& [name, id] : named) list += Option(id, name, false);
    return list;
}

std::string ValueText(std::string_view value) {
    return " VALUE=\"" + std::string(value) + "\"";
}

}  // namespace

std::int32_t MakeLoginPage(std::int32_t cmd_id, web_rpc::Page& page, bool wrong_password) {
    if (cmd_id < kFirstWebForm || cmd_id > kLastWebForm) cmd_id = 1;
    std::vector<TemplateMarker> markers{{kCmdIdMarker, ValueText(std::to_string(cmd_id))}};
    if (wrong_password) markers.push_back({kLoginMessageMarker, kWrongPasswordLine});
    return FillWebPage("login.htm", markers, page);
}

std::int32_t WebReportForm(std::int32_t form, web_rpc::Page& page, const std::string& client_id) {
    std::uint32_t group = 0;
    if (!FindWebLogin(client_id, &group)) return MakeLoginPage(form, page);
    if (form < kFirstWebForm || form > kLastWebForm) return web_rpc::kWebResultNone;

    const std::int64_t now = GetTimeNow();
    const FormKind kind = KindOf(form);
    std::vector<TemplateMarker> markers;
    if (kind.groups) markers.push_back({kGroupsMarker, GroupList(group)});
    if (kind.users) markers.push_back({kUserMarker, UserList(group)});
    if (kind.since_back != 0) {
        markers.push_back({kSinceMarker, ValueText(FormatDateTime(now - kind.since_back))});
        markers.push_back({kUntilMarker, ValueText(FormatDateTime(now))});
    }
    const bool group_form = kind.groups && IsUserGroupLogin(group);
    const std::string name = "form" + std::to_string(form) + (group_form ? "a" : "") + ".htm";
    return FillWebPage(name, markers, page);
}

}  // namespace engine
