// The engine-event list of a text report (BreakBy 8, and the events of an alert) and the usage
// lines of an alert.

#include <ctime>
#include <string>

#include "engine/categories/category_table.h"
#include "engine/core/db_time.h"
#include "engine/identity/identity_tables.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_text_files.h"
#include "engine/reports/report_text_layout.h"
#include "engine/reports/report_writer.h"
#include "engine/reports/value_texts.h"

namespace engine {
namespace {

namespace text_id {
constexpr unsigned kThresholdLine = 40;
constexpr unsigned kTotalUsage = 41;
constexpr unsigned kCategory = 60;
constexpr unsigned kName = 64;
constexpr unsigned kTime = 65;
constexpr unsigned kSite = 87;
}  // namespace text_id

// The events whose rows name a partner site.
constexpr uint32_t kConnectionEvents = 4;

// The local time of t in the C library's "%c" form.
std::string LocalTimeText(DBTime t) {
    const std::tm local = TimeValue(t).GetLocal();
    char text[128];
    const size_t length = std::strftime(text, sizeof text, "%c", &local);
    return std::string(text, length);
}

// Writes one line to the writer's output file; whether all of it was written.
bool WriteWhole(ReportWriter& writer, const std::string& line) {
    size_t done = 0;
    const platform::fs::Error error = writer.output.Write(line.data(), line.size(), &done);
    return platform::fs::Succeeded(error) && done == line.size();
}

}  // namespace

int WriteEventList(ReportQueryContext& context) {
    if (context.writer == nullptr) return 0;
    ReportWriter& writer = *context.writer;
    const bool partners = context.params.TrafficValue == kConnectionEvents;
    ReportFieldTexts titles;
    writer.AddColumn("%-30s", kFieldTime);
    SetField(titles, kFieldTime, EngineText(text_id::kTime));
    writer.AddColumn("%-40s", kFieldUser);
    SetField(titles, kFieldUser, EngineText(text_id::kName));
    if (partners) {
        writer.AddColumn("%-40s", kFieldSite);
        SetField(titles, kFieldSite, EngineText(text_id::kSite));
        writer.AddColumn("%-20s", kFieldCategory);
        SetField(titles, kFieldCategory, EngineText(text_id::kCategory));
    }
    writer.WriteHeader(titles);

    int written = 0;
    for (const ReportRow& row : context.rows) {
        ReportFieldTexts texts;
        SetField(texts, kFieldTime, LocalTimeText(row.slice));
        SetField(texts, kFieldUser, NodeName(context, row.node));
        if (partners) {
            const EndpointID partner = static_cast<EndpointID>(row.main_destination);
            if (partner != kNoNode && partner != kNoNodeAll) {
                SetField(texts, kFieldSite, NodeName(context, partner));
                const std::optional<std::string_view> category =
                    EngineCategoryTable().GetName(Identities().GetIDCategory(partner));
                SetField(texts, kFieldCategory, category.value_or(""));
            }
        }
        written += writer.WriteRow(texts);
    }
    return written;
}

int WriteThresholdLines(ReportQueryContext& context, uint32_t threshold, bool total) {
    if (context.writer == nullptr) return 0;
    ReportWriter& writer = *context.writer;
    const std::string format = EngineText(text_id::kThresholdLine);
    const std::string limit = FormatDuration(threshold);
    if (total) {
        if (context.totals.active_time <= threshold) return 0;
        const std::string line = FillTextFormat(
            format, {EngineText(text_id::kTotalUsage), FormatDuration(context.totals.active_time), limit});
        return WriteWhole(writer, line) ? 1 : 0;
    }
    int lines = 0;
    for (const ReportRow* row : context.row_order) {
        if (row->active_time <= threshold) continue;
        const std::string line =
            FillTextFormat(format, {row->name.data(), FormatDuration(row->active_time), limit});
        if (WriteWhole(writer, line)) ++lines;
    }
    return lines;
}

}  // namespace engine
