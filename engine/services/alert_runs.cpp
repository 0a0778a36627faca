#include "engine/services/alert_runs.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/temp_directory.h"
#include "engine/core/time_now.h"
#include "engine/mail/mail_message.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_rows.h"
#include "engine/reports/report_run.h"
#include "engine/reports/report_text_files.h"
#include "engine/reports/report_writer.h"
#include "engine/services/alert_settings.h"
#include "engine/services/date_helpers.h"
#include "engine/services/due_tables.h"
#include "engine/services/due_times.h"
#include "engine/services/report_output.h"
#include "include/console/report_normalizers.h"
#include "platform/fs/file_system.h"

namespace engine {
namespace {

namespace fs = platform::fs;

namespace text {
constexpr unsigned kCannotCreateFile = 43;
constexpr unsigned kNoEmailAddress = 48;
constexpr unsigned kGenerating = 49;
constexpr unsigned kSent = 50;
constexpr unsigned kSaved = 51;
constexpr unsigned kEmpty = 52;
}  // namespace text

constexpr std::int32_t kPeriodic = 0;
constexpr std::int32_t kDaily = 1;
// The alert that compares the total usage with its threshold, and the one that lists new sites.
constexpr std::uint32_t kTotalUsageAlert = 2;
constexpr std::uint32_t kNewSitesAlert = 3;

constexpr char kDefaultTitle[] = "Vantrel Alert";

// The small report of an alert: the traffic of each machine over the last Freq hours, or the
// new-node events of the last day.
console::ReportParams AlertParams(const console::AlertEntry& alert) {
    console::ReportParams p;
    if (alert.Type == kPeriodic) {
        p.Since = -static_cast<std::int32_t>(std::min<std::uint32_t>(alert.Freq, 0x7FFFFFFF / 3600) * 3600);
        p.Options = 0x50000;  // no intranet traffic, no event records
        p.BreakBy = 2;
        p.SortOrder = 3;
        p.ColorBy = 1;
    } else if (alert.Type == kDaily) {
        p.Since = -86400;
        p.Flags = alert.Id == kNewSitesAlert ? 2 : 0;  // rows of sites, else of machines
        p.TrafficValue = 5;                             // the new-node event
        p.BreakBy = 8;
        p.SortOrder = 3;
        p.ColorBy = 1;
    }
    return p;
}

// The threshold in whole seconds.
std::uint32_t ThresholdSeconds(double hours) {
    const double seconds = hours * 3600.0;
    if (!(seconds > 0)) return 0;
    if (seconds >= 4294967295.0) return 0xFFFFFFFF;
    return static_cast<std::uint32_t>(seconds);
}

// The lines of the alert written after its title; the number written.
int WriteAlertLines(const console::AlertEntry& alert, console::ReportParams& params, fs::File file) {
    ReportQueryContext context(params);
    RunReport(context);
    ReportWriter writer;
    writer.params = params;
    writer.mode = kReportModeText;
    writer.output = std::move(file);
    UseTextWriter(context, &writer);
    int lines = 0;
    if (alert.Type == kPeriodic) {
        lines = WriteThresholdLines(context, ThresholdSeconds(alert.Threshold), alert.Id == kTotalUsageAlert);
    } else if (alert.Type == kDaily) {
        lines = WriteEventList(context);
    }
    writer.Release();
    return lines;
}

void RunAlert(const console::AlertEntry& alert, DBTime due) {
    LogRunLine(text::kGenerating, {alert.Name, FormatDateTime(due)});
    console::ReportParams params = AlertParams(alert);
    console::NormalizeReportParams(&params);

    std::string path;
    fs::File file;
    if (!fs::Succeeded(fs::CreateTempFile(EngineTempDirectory(), "vtl", &path)) ||
        !fs::Succeeded(file.Open(path, fs::Access::kWrite, fs::Share::kRead, fs::Disposition::kTruncateExisting))) {
        LogRunLine(text::kCannotCreateFile, {path});
        if (!path.empty()) (void)fs::DeleteFile(path);
        return;
    }
    const std::string_view title = alert.Name.empty() ? std::string_view(kDefaultTitle) : alert.Name;
    (void)(WriteRunTitle(file, title, GetTimeNow()) && WriteRunText(file, "\r\n"));
    const int lines = WriteAlertLines(alert, params, std::move(file));

    if (lines > 0) {
        if (alert.Email.empty()) {
            LogRunLine(text::kNoEmailAddress);
        } else if (MailReport(alert.Email, alert.Name, "alert", path) == 1) {
            LogRunLine(text::kSent, {alert.Name, FormatDateTime(GetTimeNow())});
        } else if (const std::string copy = SaveCopyInReportDirectory(path, alert.Name); !copy.empty()) {
            LogRunLine(text::kSaved, {alert.Name, copy, FormatDateTime(GetTimeNow())});
        } else {
            LogRunLine(text::kCannotCreateFile, {SavedCopyName(alert.Name)});
        }
    } else {
        LogRunLine(text::kEmpty);
    }
    (void)fs::DeleteFile(path);
}

}  // namespace

void RunDueAlerts() {
    for (const DueEntry& due : TakeDueAlerts()) {
        console::AlertEntry alert;
        alert.Id = due.id;
        if (!ReadAlert(&alert)) {
            StoreAlertNextRun(due, 0);
            continue;
        }
        if (alert.Enable != 0) RunAlert(alert, due.due);
        StoreAlertNextRun(due, NextAlertDue(alert));
    }
}

}  // namespace engine
