// ReportChart::FillFromReport: the series and values of a chart page's picture, from the
// timeline that the run of the page kept.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/netmap/traffic_types.h"
#include "engine/reports/report_chart.h"
#include "engine/reports/report_flags.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_writer.h"

namespace engine {
namespace {

constexpr int kMostColumns = ReportChart::kMostSeries - 1;  // beside "Total"
constexpr uint32_t kUtilisationFlag = 0x20;

std::string TrafficTypeName(uint32_t key) {
    const auto& types = TheTrafficTypes().types();
    return key < types.size() ? types[key].name : std::string();
}

// Thousands of bytes, rounded.
double Kilobytes(uint64_t bytes) { return static_cast<double>((bytes + 500) / 1000); }

}  // namespace

void ReportChart::FillFromReport(ReportQueryContext& context) {
    const console::ReportParams& p = context.params;
    const ReportTimeline& timeline = context.timeline;
    const uint32_t slices = timeline.slices();
    const uint32_t columns = timeline.columns;

    // The columns beside "Total": those with the largest volumes over the run, largest first.
    bool with_total = true;
    std::vector<uint32_t> shown;
    uint32_t rows_written = 0;
    if (p.TrafficValue == traffic_kind::kAnyApplication) {
        if (columns == 1) {
            with_total = false;
            shown.push_back(0);
        } else if (columns >= 2) {
            std::vector<std::pair<uint64_t, uint32_t>> totals;
            for (uint32_t c = 0; c < columns; ++c) {
                uint64_t total = 0;
                for (uint32_t s = 0; s < slices; ++s) total += TimelineCell(context, s, 0, c);
                if (total != 0) totals.emplace_back(total, c);
            }
            std::stable_sort(totals.begin(), totals.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            for (std::size_t i = 0; i < totals.size() && i < static_cast<std::size_t>(kMostColumns); ++i) {
                shown.push_back(totals[i].second);
            }
            rows_written = std::min<uint32_t>(columns, kMostColumns);
        }
    } else {
        with_total = false;
        shown.push_back(0);
    }
    if (context.writer != nullptr) context.writer->rows_written = rows_written;

    const int chart_kind = (p.Flags & kUtilisationFlag) != 0 ? chart_type::kUtilisation : chart_type::kVolume;
    DBTime span_start = static_cast<DBTime>(p.Since);
    DBTime span_end = static_cast<DBTime>(p.Until);
    if (p.Until <= 0) {
        // Up to the newest data: the span ends where the run found its end. A Since counted back
        // keeps its length from there (less a negative Until's); a Since that is a date stays.
        span_end = context.main_query.end;
        if (p.Since <= 0) span_start = span_end + static_cast<DBTime>(p.Since - (p.Until < 0 ? p.Until : 0));
    }
    const int count = static_cast<int>(shown.size()) + (with_total ? 1 : 0);
    if (Setup(count, span_start, span_end, kDefaultSliceLength, chart_kind, nullptr) == 0) return;

    int next = 1;
    if (with_total) SetSeriesName(next++, "Total");
    for (const uint32_t column : shown) {
        const uint32_t key = p.TrafficValue != traffic_kind::kAnyApplication ? p.TrafficValue : SeriesKeyAt(context, column);
        SetSeriesName(next++, TrafficTypeName(key));
    }

    // The run's slices fill the last slices of the chart, oldest first whatever order the run
    // kept them in.
    const bool newest_first = slices > 1 && timeline.starts.front() > timeline.starts.back();
    const int64_t offset = static_cast<int64_t>(slice_count) + 1 - static_cast<int64_t>(slices);
    std::array<double, kMostSeries> row{};
    for (uint32_t i = 0; i < slices; ++i) {
        const uint32_t kept = newest_first ? slices - 1 - i : i;
        std::size_t j = 0;
        if (with_total) row[j++] = Kilobytes(TimelineTotal(context, kept));
        for (const uint32_t column : shown) row[j++] = Kilobytes(TimelineCell(context, kept, 0, column));
        const int64_t slice = static_cast<int64_t>(i) + offset;
        if (slice >= 0 && slice <= slice_count) AddSlice(static_cast<int32_t>(slice), row.data());
    }
}

}  // namespace engine
