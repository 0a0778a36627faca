// ReportChart: set-up, slices, scale and the timeline readers. The drawing is in
// report_chart_draw.cpp and the filling from a run in report_chart_fill.cpp.

#include "engine/reports/report_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/reports/report_query_context.h"
#include "engine/services/bandwidth_settings.h"

namespace engine {
namespace {

constexpr platform::gdi::COLORREF kSeriesColours[ReportChart::kMostSeries] = {
    0x000000,  // black
    0x0000FF,  // red
    0xFF0000,  // blue
    0x4B7D4B,  // green
};

// Cuts a text into a fixed field with its NUL; true when it fitted whole.
template <std::size_t N>
bool CopyCut(std::array<char, N>& field, std::string_view text) {
    field.fill('\0');
    const std::size_t n = std::min(text.size(), N - 1);
    if (n > 0) std::memcpy(field.data(), text.data(), n);
    return n == text.size();
}

}  // namespace

void ReportChart::Init() {
    *this = ReportChart{};
    wan_bandwidth = 0;
    console::BandwidthConfig config;
    if (ReadBandwidthConfig(&config)) wan_bandwidth = config.WANBandwidth;
    if (wan_bandwidth == 0) wan_bandwidth = 1;
}

int ReportChart::Setup(int count, DBTime start_time, DBTime end_time, int32_t slice_length, int chart_kind,
                       const char* chart_title) {
    if (count < 1 || count > kMostSeries || start_time == 0 || start_time >= end_time || chart_kind == 0) return 0;
    if (slice_length <= 0) slice_length = kDefaultSliceLength;
    const int32_t slices = static_cast<int32_t>((end_time - start_time) / static_cast<uint32_t>(slice_length));
    int32_t k = 1;
    while (slices / k + 1 > kMostBuckets) ++k;
    values.assign(static_cast<std::size_t>(slices / k + 1) * static_cast<std::size_t>(count), 0.0);

    series_count = count;
    type = chart_kind;
    start = start_time;
    end = end_time;
    slice_count = slices;
    slices_per_bucket = k;
    last_bucket = slices / k;
    bucket_length = slice_length * k;
    divisions = kDivisions;
    layout_legend = true;
    layout_time_labels = true;
    std::copy(std::begin(kSeriesColours), std::end(kSeriesColours), colours.begin());
    CopyCut(title, chart_title != nullptr ? std::string_view(chart_title) : std::string_view());
    for (auto& name : names) name.fill('\0');
    minimum = maximum = axis_minimum = axis_maximum = 0;
    longest_name = 0;
    dirty = true;
    valid = true;
    return 1;
}

int ReportChart::SetSeriesName(int index, std::string_view text) {
    if (index < 1 || index > kMostSeries) return 0;
    return CopyCut(names[static_cast<std::size_t>(index - 1)], text) ? 1 : 0;
}

int ReportChart::AddSlice(int32_t slice, const double* slice_values) {
    if (!valid || slice < 0 || slice > slice_count) return 0;
    const int32_t bucket = slice / slices_per_bucket;
    const double position = slice % slices_per_bucket;
    for (int j = 0; j < series_count; ++j) {
        double x = slice_values != nullptr ? slice_values[j] : 0.0;
        if (!(x >= 0)) x = 0;
        if (type == chart_type::kUtilisation) {
            // Thousands of bytes over the bucket against the line's bits per second.
            x = x * 800000.0 / (static_cast<double>(bucket_length) * static_cast<double>(wan_bandwidth));
            x = std::min(x, 100.0);
        }
        double& value = values[static_cast<std::size_t>(bucket) * static_cast<std::size_t>(series_count) +
                               static_cast<std::size_t>(j)];
        value = (x + position * value) / (position + 1);
        if (type == chart_type::kUtilisation) value = std::min(value, 100.0);
    }
    dirty = true;
    return 1;
}

void ReportChart::ComputeScale() {
    if (values.empty()) {
        minimum = maximum = 0;
    } else {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        minimum = *low;
        maximum = *high;
    }
    if (minimum >= 0 && minimum < maximum) {
        double step = (maximum - minimum) / divisions;
        char digits[400];
        const int d = std::snprintf(digits, sizeof digits, "%.0f", step);
        double unit = std::pow(10.0, std::max(d, 1) - 1);
        unit = unit * (std::floor(step / unit) + 1);
        axis_maximum = unit * (std::floor(maximum / unit) + 1);
        axis_minimum = unit * std::floor(minimum / unit);
        if (axis_maximum - axis_minimum < divisions) axis_maximum = axis_minimum + divisions;
    } else {
        axis_minimum = 0;
        axis_maximum = maximum > 0 ? maximum : 1;
    }
    if (last_bucket < 1) {
        // One bucket still draws as a line between two boundaries: the second one holds zeros.
        last_bucket = 1;
        if (series_count > 0) values.resize(static_cast<std::size_t>(2 * series_count), 0.0);
    }
    if (divisions < 1) divisions = 1;
    longest_name = 0;
    for (int i = 1; i < kMostSeries; ++i) {
        if (std::strlen(names[static_cast<std::size_t>(i)].data()) >
            std::strlen(names[static_cast<std::size_t>(longest_name)].data())) {
            longest_name = i;
        }
    }
    dirty = false;
}

int32_t ReportChart::SliceCount() const { return valid ? slice_count : -1; }

void ReportChart::Release() {
    values.clear();
    values.shrink_to_fit();
    valid = false;
}

const char* ReportChart::TimeLabelFormat() const {
    const int64_t span = static_cast<int64_t>(bucket_length) * last_bucket;
    if (span <= 86400) return "%H:%M";
    if (span <= 604800) return "%m/%d %H:%M";
    return "%m/%d/%Y";
}

double ReportChart::Value(int bucket, int series) const {
    if (bucket < 0 || series < 0 || series >= series_count) return 0;
    const std::size_t at = static_cast<std::size_t>(bucket) * static_cast<std::size_t>(series_count) +
                           static_cast<std::size_t>(series);
    return at < values.size() ? values[at] : 0;
}

std::string_view ReportChart::SeriesName(int index) const {
    if (index < 1 || index > kMostSeries) return {};
    return names[static_cast<std::size_t>(index - 1)].data();
}

uint64_t TimelineCell(const ReportQueryContext& context, uint32_t slice, uint32_t row, uint32_t series) {
    const ReportTimeline& t = context.timeline;
    if (context.writer == nullptr || slice >= t.slices() || row >= t.rows || series >= t.columns) return 0;
    const std::size_t at = (static_cast<std::size_t>(slice) * t.rows + row) * t.columns + series;
    return at < t.cells.size() ? t.cells[at] : 0;
}

uint64_t TimelineTotal(const ReportQueryContext& context, uint32_t slice) {
    const ReportTimeline& t = context.timeline;
    if (context.writer == nullptr || slice >= t.volumes.size()) return 0;
    return t.volumes[slice];
}

uint32_t SeriesKeyAt(const ReportQueryContext& context, uint32_t column) {
    if (context.has_series_list) {
        return column < context.series_list.size() ? context.series_list[column].key : 0;
    }
    uint32_t n = 0;
    for (const auto& [key, series_column] : context.series_map) {
        if (series_column < 0) continue;
        if (n++ == column) return key;
    }
    return 0;
}

}  // namespace engine
