// The pieces the text report's layouts share.

#include "engine/reports/report_text_layout.h"

#include <algorithm>
#include <optional>

#include "engine/core/engine_strings.h"
#include "engine/reports/report_flags.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_text_files.h"
#include "engine/reports/report_writer.h"
#include "engine/reports/value_texts.h"
#include "engine/storage/display_name_cache.h"

namespace engine {
namespace {

constexpr size_t kMostTextSeries = 128;
constexpr uint32_t kPortVolumes = 14;  // CmdID whose series are ports or sockets

// The rating titles of the share columns, fields 13 to 16.
constexpr unsigned kRatingTitles[4] = {75, 76, 77, 78};  // Productive ... Not Rated

}  // namespace

void SetField(ReportFieldTexts& texts, int field, std::string_view text) {
    texts[field] = std::string(text.substr(0, std::min(text.size(), kFieldTextLimit)));
}

std::string EngineText(unsigned id) { return std::string(EngineStringText(id).value_or("")); }

std::string FillTextFormat(std::string_view format, std::initializer_list<std::string_view> texts) {
    std::string out;
    const std::string_view* next = texts.begin();
    for (size_t at = 0; at < format.size();) {
        if (format[at] != '%') {
            out.push_back(format[at++]);
            continue;
        }
        size_t end = at + 1;
        if (end < format.size() && format[end] == '%') {
            out.push_back('%');
            at = end + 1;
            continue;
        }
        bool left = false;
        if (end < format.size() && format[end] == '-') {
            left = true;
            ++end;
        }
        size_t width = 0;
        while (end < format.size() && format[end] >= '0' && format[end] <= '9') {
            width = std::min<size_t>(width * 10 + static_cast<size_t>(format[end++] - '0'), 1000);
        }
        size_t precision = std::string_view::npos;
        if (end < format.size() && format[end] == '.') {
            precision = 0;
            while (++end < format.size() && format[end] >= '0' && format[end] <= '9') {
                precision = std::min<size_t>(precision * 10 + static_cast<size_t>(format[end] - '0'), 1000);
            }
        }
        if (end >= format.size() || format[end] != 's') {
            out.push_back(format[at++]);
            continue;
        }
        std::string_view text;
        if (next != texts.end()) text = *next++;
        text = text.substr(0, std::min(text.size(), precision));
        const size_t pad = width > text.size() ? width - text.size() : 0;
        if (!left) out.append(pad, ' ');
        out.append(text);
        if (left) out.append(pad, ' ');
        at = end + 1;
    }
    return out;
}

std::string NodeName(ReportQueryContext& context, EndpointID id) {
    if (id == kNoNode) return {};
    return GetIDDisplayName(context.names, id);
}

std::vector<TextSeries> NamedSeries(ReportQueryContext& context) {
    const console::ReportParams& p = context.params;
    std::vector<TextSeries> named;
    for (const auto& [key, column] : context.series_map) {
        if (named.size() >= kMostTextSeries) break;
        std::optional<std::string> name;
        if (p.CmdID == kPortVolumes) {
            name = PortName(p.ColorBy, key);
        } else {
            name = SeriesName(context, key);
        }
        if (name) named.push_back(TextSeries{key, column, std::move(*name)});
    }
    return named;
}

bool MeasuresVolume(const ReportQueryContext& context) {
    return (context.params.Flags & report_flag::kVolume) != 0;
}

uint64_t MeasureCell(const ReportQueryContext& context, size_t row, int32_t column) {
    if (column < 0 || static_cast<uint32_t>(column) >= context.series_in_use) return 0;
    const size_t cell = row * context.series_in_use + static_cast<size_t>(column);
    if (MeasuresVolume(context)) return cell < context.volumes.size() ? context.volumes[cell] : 0;
    return cell < context.times.size() ? context.times[cell] : 0;
}

int SharePercent(uint64_t part, uint64_t whole) {
    if (whole == 0) whole = 1;
    const uint64_t share = (part * 100 + whole / 2) / whole;
    return static_cast<int>(std::min<uint64_t>(share, 100));
}

void AddRatingShareColumns(ReportWriter& writer, ReportFieldTexts& titles) {
    for (int i = 0; i < 4; ++i) {
        writer.AddColumn("%-30s", kFieldProductive + i);
        SetField(titles, kFieldProductive + i, EngineText(kRatingTitles[i]));
    }
}

}  // namespace engine
