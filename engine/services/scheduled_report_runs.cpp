#include <cstdint>
#include <string>

#include "engine/core/temp_directory.h"
#include "engine/core/time_now.h"
#include "engine/mail/mail_message.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_rows.h"
#include "engine/reports/report_run.h"
#include "engine/reports/report_writer.h"
#include "engine/services/alert_runs.h"
#include "engine/services/date_helpers.h"
#include "engine/services/due_tables.h"
#include "engine/services/due_times.h"
#include "engine/services/report_output.h"
#include "engine/services/schedule_settings.h"
#include "include/console/report_normalizers.h"
#include "platform/fs/file_system.h"

namespace engine {
namespace {

namespace fs = platform::fs;

namespace text {
constexpr unsigned kGenerating = 42;
constexpr unsigned kCannotCreateFile = 43;
constexpr unsigned kReportFrom = 45;
constexpr unsigned kSent = 46;
constexpr unsigned kSaved = 47;
constexpr unsigned kNoEmailAddress = 48;
}  // namespace text

constexpr std::uint32_t kMail = 1;
constexpr std::uint32_t kSaveAsFile = 2;

constexpr char kDefaultTitle[] = "Vantrel Report";

// A Since or Until before now as the report reads it: negative counts back from now.
std::int64_t PeriodEnd(std::int32_t value, std::int64_t now) { return value < 0 ? now + value : value; }

void WriteTitle(fs::File& file, const console::ScheduleEntry& schedule, std::int64_t now) {
    const console::ReportParams& p = schedule.Params;
    // Until 0 is now. A negative Until counts back from now as a negative Since does; read as a
    // time of its own it would give no date at all.
    const std::int64_t end = p.Until == 0 ? now : PeriodEnd(p.Until, now);
    const std::int64_t start = PeriodEnd(p.Since, now);
    const std::string_view title = schedule.Title.empty() ? std::string_view(kDefaultTitle) : schedule.Title;
    (void)(WriteRunTitle(file, title, now) &&
           WriteRunText(file, RunText(text::kReportFrom, {FormatDateTime(start)})) &&
           WriteRunText(file, FormatDateTime(end) + "\r\n") && WriteRunText(file, "\r\n"));
}

// The file the schedule's report goes to: a new temporary file to mail, or its own file in the
// report directory. False, with the name to log, when there is none.
bool OpenOutput(const console::ScheduleEntry& schedule, std::string* path, fs::File* file) {
    if (schedule.Send == kMail) {
        if (!fs::Succeeded(fs::CreateTempFile(EngineTempDirectory(), "vtl", path))) return false;
    } else if (schedule.Send == kSaveAsFile) {
        *path = ReportFileInDirectory(MakeReportDirectory(), schedule.szSend);
        if (path->empty()) {
            *path = schedule.szSend;
            return false;
        }
    } else {
        path->clear();
        return false;
    }
    return fs::Succeeded(file->Open(*path, fs::Access::kWrite, fs::Share::kRead, fs::Disposition::kCreateAlways));
}

void RunSchedule(console::ScheduleEntry& schedule, DBTime due) {
    console::ReportParams& params = schedule.Params;
    console::NormalizeReportParams(&params);
    ReportQueryContext context(params);
    LogRunLine(text::kGenerating, {schedule.Title, FormatDateTime(due)});

    std::string path;
    fs::File file;
    if (!OpenOutput(schedule, &path, &file)) {
        LogRunLine(text::kCannotCreateFile, {path});
        if (schedule.Send == kMail && !path.empty()) (void)fs::DeleteFile(path);
        return;
    }
    WriteTitle(file, schedule, GetTimeNow());
    ReportWriter writer;
    writer.params = params;
    writer.mode = kReportModeText;
    writer.output = std::move(file);
    UseTextWriter(context, &writer);
    RunReport(context);
    writer.Release();

    if (schedule.Send == kSaveAsFile) {
        LogRunLine(text::kSaved, {schedule.Title, path, FormatDateTime(GetTimeNow())});
        return;
    }
    if (schedule.szSend.empty()) {
        LogRunLine(text::kNoEmailAddress);
    } else if (MailReport(schedule.szSend, schedule.Title, "report", path) == 1) {
        LogRunLine(text::kSent, {schedule.Title, schedule.szSend, FormatDateTime(GetTimeNow())});
    } else if (const std::string copy = SaveCopyInReportDirectory(path, schedule.Title); !copy.empty()) {
        LogRunLine(text::kSaved, {schedule.Title, copy, FormatDateTime(GetTimeNow())});
    } else {
        LogRunLine(text::kCannotCreateFile, {SavedCopyName(schedule.Title)});
    }
    (void)fs::DeleteFile(path);
}

}  // namespace

void RunDueReports() {
    for (const DueEntry& due : TakeDueReports()) {
        console::ScheduleEntry schedule;
        schedule.Id = due.id;
        if (!ReadSchedule(&schedule)) {
            FreeScheduleNodeIds(&schedule);
            StoreReportNextRun(due, 0);
            continue;
        }
        if (schedule.Enable != 0) RunSchedule(schedule, due.due);
        FreeScheduleNodeIds(&schedule);
        StoreReportNextRun(due, NextReportDue(schedule));
    }
}

}  // namespace engine
