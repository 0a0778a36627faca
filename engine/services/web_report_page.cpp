#include "engine/services/web_report_page.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "common/user_groups/user_groups.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/engine_strings.h"
#include "engine/core/html_escape.h"
#include "engine/core/temp_directory.h"
#include "engine/core/time_now.h"
#include "engine/identity/endpoint_id.h"
#include "engine/netmap/traffic_types.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_rows.h"
#include "engine/reports/report_run.h"
#include "engine/reports/report_writer.h"
#include "engine/reports/template_file.h"
#include "engine/reports/template_text.h"
#include "engine/services/date_helpers.h"
#include "engine/services/report_limits.h"
#include "engine/services/web_login_list.h"
#include "engine/services/web_pages.h"
#include "engine/services/web_template_copy.h"
#include "include/console/report_normalizers.h"
#include "platform/fs/file.h"
#include "platform/fs/file_system.h"

namespace engine {
namespace {

namespace fs = platform::fs;

constexpr unsigned kCannotCreateFile = 43;  // "Error: can't create file %s."
constexpr unsigned kReportFrom = 45;        // "report from: %s to "
constexpr unsigned kDirectionNames = 101;   // "Incoming/Outgoing"
constexpr unsigned kTrafficKindNames = 102;  // "Data/Network Overhead/Error"
constexpr unsigned kRatingNames[] = {78, 77, 76, 75};  // not rated up to productive

constexpr std::uint32_t kUsersReport = 5;
constexpr std::uint32_t kIpTableCommand = 3;
constexpr std::uint32_t kMailCommand = 23;
constexpr std::uint32_t kApplicationsCommand = 20;
constexpr std::uint32_t kShowName = 0x2;
constexpr std::uint32_t kByNode = 2;
constexpr std::uint32_t kBars = 1;
constexpr int kGroupNameSize = 128;
// The legend of traffic types goes in by pieces of this many items (the first piece one more).
constexpr std::size_t kLegendPiece = 9;

constexpr std::string_view kSubtitle = "#subtitle#";
constexpr std::string_view kCount = "#count#";

std::string Text(unsigned id) {
    return std::string(EngineStringText(id).value_or(""));
}

// The engine's printf text of `id` with its one "%s" replaced by `value`.
std::string TextWith(unsigned id, std::string_view value) {
    std::string text = Text(id);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

bool IsUserGroupLogin(std::uint32_t group) {
    return group != kWebFullAccess && group != 0;
}

std::string GroupName(std::uint32_t id) {
    char name[kGroupNameSize] = {};
    user_groups::GetUserGroupName(id, name, sizeof name);
    return name;
}

// The request's fields and ids; false for a text that is not a whole request.
bool ParseRequest(std::string_view text, console::ReportParams* params) {
    const console::ReportParamsScan scan = console::ParseReportParams(text, params);
    if (scan.fields != console::kReportParamsFields) return false;
    const std::uint32_t announced = params->NodeCount;
    std::size_t pos = scan.end;
    std::uint32_t id = 0;
    // The ids cannot outnumber the text's own characters, however many NodeCount announces.
    params->NodeIds.reserve(std::min<std::size_t>(params->NodeCount, text.size()));
    while (params->NodeIds.size() < params->NodeCount && console::ParseNodeId(text, &pos, &id)) {
        params->NodeIds.push_back(id);
    }
    // A text that ends early runs with the ids it has: no zero id may stand for a missing one,
    // since a zero in the list would let every node's records through.
    params->NodeCount = static_cast<std::uint32_t>(params->NodeIds.size());
    // After the ids only blanks may follow, unless the text announced none.
    return announced == 0 || console::OnlyBlanksFrom(text, pos);
}

void LogMalformedRequest(const console::ReportParams& params) {
    std::string text = console::FormatReportParams(params);
    for (const std::uint32_t id : params.NodeIds) {
        const std::string more = console::FormatNodeId(id);
        if (text.size() + more.size() >= kLoggedRequestLimit) break;
        text += more;
    }
    WriteLog(text);
}

std::int32_t Refuse(web_rpc::Page& page) {
    if (!web_rpc::SetPage(page, WebTemplatePath("dummy.htm"))) page.fill('\0');
    return web_rpc::kWebResultNoRight;
}

// Whether the login may see the report; narrows a group login's node list to its group.
bool MayRun(std::uint32_t group, console::ReportParams* params) {
    if (group == kWebFullAccess) return true;
    if (IsUserGroupLogin(group)) {
        if (params->CmdID == kIpTableCommand) return false;
        if (params->NodeIds.empty()) {
            params->NodeIds = {group};
            params->NodeCount = 1;
        }
    }
    return LimitReportForLogin(group, params) == 0;
}

std::string TemplateName(std::uint32_t cmd_id) {
    if (cmd_id == kMailCommand && Settings().EmailSubject != 0) return "reportA1.htm";
    return "report" + std::to_string(cmd_id) + ".htm";
}

bool ReadWhole(const fs::File& in, std::string* text) {
    std::uint64_t size = 0;
    if (!fs::Succeeded(in.Size(&size))) return false;
    text->assign(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    if (size != 0 && !fs::Succeeded(in.ReadAt(0, text->data(), text->size(), &got))) return false;
    text->resize(got);
    return true;
}

std::string LegendItem(const char* image, std::size_t n, std::string_view name) {
    char head[80];
    std::snprintf(head, sizeof head, "<IMG SRC=\"/images/%s%zu.gif\" HEIGHT=12 WIDTH=12>&nbsp;", image, n);
    return head + std::string(name) + "&nbsp;&nbsp;\r\n";
}

// The parts of a text split at '/'.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('/', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// Puts the period, and on a bar report the legend, in place of the head's "#subtitle#". The
// legend goes in by pieces, each followed by the marker again, as its items come.
void FillSubtitle(std::string* head, const console::ReportParams& params, std::int64_t now) {
    if (head->find(kSubtitle) == std::string::npos) return;
    const std::string period = WebPeriodText(params, now);
    if (params.BreakBy != kBars) {
        const std::string_view text(period);
        ReplaceFirstText(head, kSubtitle, &text);
        return;
    }
    const std::string first = period + "&nbsp;<BR>\r\n" + std::string(kSubtitle);
    std::string_view text(first);
    ReplaceFirstText(head, kSubtitle, &text);
    const std::string legend = WebLegendText(params.ColorBy);
    text = legend;
    ReplaceFirstText(head, kSubtitle, &text);
}

// Writes the text to the page; false when it did not all go.
bool Put(fs::File& out, std::string_view text) {
    std::size_t done = 0;
    return text.empty() ||
           (fs::Succeeded(out.Write(text.data(), text.size(), &done)) && done == text.size());
}

}  // namespace

std::string WebPeriodText(const console::ReportParams& params, std::int64_t now) {
    std::int64_t start = params.Since;
    std::int64_t end = params.Until;
    if (params.Until == 0) {
        start = now + params.Since;
        end = now;
    }
    return TextWith(kReportFrom, FormatDateTime(start)) + FormatDateTime(end);
}

std::string WebLegendText(std::uint32_t color_by) {
    std::string legend;
    switch (color_by) {
    case 5:
        for (std::size_t n = 0; n < std::size(kRatingNames); ++n) {
            legend += LegendItem("r", n, Text(kRatingNames[n]));
        }
        break;
    case 2: {
        const std::vector<std::string> names = Split(Text(kDirectionNames));
        for (std::size_t n = 0; n < names.size() && n < 2; ++n) legend += LegendItem("io", n, names[n]);
        break;
    }
    case 14: {
        const std::vector<std::string> names = Split(Text(kTrafficKindNames));
        for (std::size_t n = 0; n < names.size() && n < 3; ++n) legend += LegendItem("dne", n, names[n]);
        break;
    }
    case 3: {
        const auto& types = TheTrafficTypes().types();
        for (std::size_t n = 0; n < types.size(); ++n) {
            legend += LegendItem("s", n, HtmlEscape(types[n].name, true));
        }
        break;
    }
    default:
        break;
    }
    return legend;
}

std::string WebCountText(std::uint32_t cmd_id, std::uint32_t rows, std::uint32_t login_group) {
    const char* format = "Total %u";
    bool plural = true;
    switch (cmd_id) {
    case 1: format = "%u user"; break;
    case 2: format = "%u site"; break;
    case 3: format = "%u node"; break;
    case kApplicationsCommand: format = rows == 0 ? "" : "Top %u application"; break;
    default: plural = false; break;
    }
    char count[64];
    std::snprintf(count, sizeof count, format, rows);
    std::string text = count;
    if (plural && rows > 1) text += "s";
    if (IsUserGroupLogin(login_group)) {
        text += " (based on group " + HtmlEscape(GroupName(login_group), true) + ")";
    }
    return text;
}

std::int32_t WebRunRequest(const std::string& request, web_rpc::Page& page,
                           const std::string& client_id) {
    page.fill('\0');
    console::ReportParams params;
    if (!ParseRequest(request, &params)) {
        LogMalformedRequest(params);
        return web_rpc::kWebResultNone;
    }
    std::uint32_t group = 0;
    if (!FindWebLogin(client_id, &group)) {
        return MakeLoginPage(static_cast<std::int32_t>(params.CmdID), page);
    }
    if (!MayRun(group, &params)) return Refuse(page);
    if (params.CmdID == kUsersReport && params.BreakBy == kByNode) params.Flags &= ~kShowName;

    const std::string template_path = WebTemplatePath(TemplateName(params.CmdID));
    fs::File in;
    if (!fs::Succeeded(in.Open(template_path, fs::Access::kRead, fs::Share::kRead,
                               fs::Disposition::kOpenExisting))) {
        WriteLog(TextWith(kCannotCreateFile, template_path));
        return web_rpc::kWebResultNone;
    }
    std::string path;
    ReportWriter writer;
    if (!fs::Succeeded(fs::CreateTempFile(EngineTempDirectory(), "vtl", &path)) ||
        !fs::Succeeded(writer.output.Open(path, fs::Access::kWrite, fs::Share::kRead,
                                          fs::Disposition::kTruncateExisting))) {
        if (!path.empty()) fs::DeleteFile(path);
        WriteLog(TextWith(kCannotCreateFile, path));
        return web_rpc::kWebResultNone;
    }
    std::string& text = writer.html_template;
    if (!web_rpc::SetPage(page, path) || !ReadWhole(in, &text)) {
        writer.Release();
        fs::DeleteFile(path);
        page.fill('\0');
        return web_rpc::kWebResultNone;
    }
    in.Close();
    writer.params = params;
    writer.mode = kReportModeHtml;
    const std::size_t working = text.size() + 64;
    writer.working_size = static_cast<std::uint32_t>(working < 4096 ? working + 4096 : working);

    const std::size_t npos = std::string::npos;
    const std::size_t table = text.find("<TABLE");
    const std::size_t row = table == npos ? npos : text.find("<TR", table);
    const std::size_t tail = row == npos ? npos : text.find("</TABLE>", row);
    const bool has_table = tail != npos;

    std::string head = text.substr(0, has_table ? table : npos);
    FillSubtitle(&head, params, GetTimeNow());
    bool written = Put(writer.output, head);
    if (has_table) {
        written = written && Put(writer.output, std::string_view(text).substr(table, row - table));
        const std::string tail_text = text.substr(tail);
        ReportQueryContext context(params);
        context.login_group = group;
        UseTextWriter(context, &writer);
        console::NormalizeReportParams(&context.params);
        RunReport(context);
        written = written && Put(writer.output, tail_text);
    }
    const std::uint32_t rows = writer.rows_written;
    writer.Release();
    if (!written) {
        fs::DeleteFile(path);
        page.fill('\0');
        return web_rpc::kWebResultNone;
    }
    ReplaceTextInFile(path, kCount, WebCountText(params.CmdID, rows, group));
    return web_rpc::kWebResultPage;
}

}  // namespace engine
