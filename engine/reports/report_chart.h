#pragma once
// ReportChart: the line chart of a web report's chart page. It gathers up to four series of
// values per time slice into at most 50 buckets (each bucket the running mean of its slices),
// scales the value axis to round numbers, and draws title, legend, value and time axes, grid and
// the series' lines into a device context. A chart lives for one drawing, on one thread.
//
// The timeline readers below take a run's kept timeline (a text report's run) apart for it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/stats_time.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/log_font.h"

namespace platform::gdi {
class DeviceContext;
}

namespace engine {

struct ReportQueryContext;

namespace chart_type {
inline constexpr int kUtilisation = 1;   // per cent of the WAN line
inline constexpr int kVolume = 2;        // thousands of bytes
inline constexpr int kResponseTime = 3;  // milliseconds
}  // namespace chart_type

class ReportChart {
  public:
    static constexpr int kMostSeries = 4;
    static constexpr int kMostBuckets = 50;
    static constexpr int kDivisions = 4;
    static constexpr std::size_t kTitleSize = 32;
    static constexpr std::size_t kNameSize = 16;
    static constexpr int32_t kDefaultSliceLength = 900;

    // Zeroes the chart and reads the WAN bandwidth ([Config] WANBandwidth; 0 counts as 1).
    void Init();
    // 1 when set up, 0 refused (series count outside 1-4, start not in 0 < start < end, type 0).
    // A slice length of 0 or less is 900. The title is cut to 31 characters; null for none.
    int Setup(int series_count, DBTime start_time, DBTime end_time, int32_t slice_length, int chart_kind,
              const char* chart_title);
    // Index 1-4. 1 when kept whole; 0 when cut to 15 characters, or refused (no such index).
    int SetSeriesName(int index, std::string_view text);
    // Slice 0 ... SliceCount(); `slice_values` holds one value per series (missing or negative
    // values count 0), or is null for zeros. 0 when the chart is not set up or the slice lies
    // outside it.
    int AddSlice(int32_t slice, const double* slice_values);
    void ComputeScale();
    void Draw(platform::gdi::DeviceContext& dc, const platform::gdi::Rect& rect,
              const platform::gdi::LOGFONT& font);
    // Fills the chart from a finished run's timeline (and sets its writer's rows-written count).
    void FillFromReport(ReportQueryContext& context);
    // The slice count, -1 when the chart is not set up.
    int32_t SliceCount() const;
    void Release();

    // The strftime format of the time labels, by the span the buckets cover.
    const char* TimeLabelFormat() const;
    // The value of a bucket for a series (0-based), 0 outside the chart.
    double Value(int bucket, int series) const;
    std::string_view SeriesName(int index) const;  // index 1-4

    // The fields, in the order the chart keeps them.
    platform::gdi::COLORREF text_colour = 0;
    bool valid = false;
    int series_count = 0;
    int type = 0;
    DBTime start = 0;
    DBTime end = 0;
    int32_t bucket_length = 0;
    int32_t last_bucket = 0;
    int divisions = kDivisions;
    bool layout_legend = true;  // the two layout switches: legend and time labels shown
    bool layout_time_labels = true;
    double minimum = 0;
    double maximum = 0;
    double axis_minimum = 0;
    double axis_maximum = 0;
    int32_t slice_count = 0;
    int32_t slices_per_bucket = 1;
    std::array<platform::gdi::COLORREF, kMostSeries> colours{};
    std::array<char, kTitleSize> title{};
    std::vector<double> values;  // (last bucket + 1) x series count, bucket-major
    std::array<std::array<char, kNameSize>, kMostSeries> names{};
    bool dirty = false;
    int longest_name = 0;
    uint32_t wan_bandwidth = 1;  // bits per second
};

// The run's kept timeline: the volume of a cell (slice, row, series column) and the total of a
// slice, in bytes; 0 out of range or for a run without a writer.
uint64_t TimelineCell(const ReportQueryContext& context, uint32_t slice, uint32_t row, uint32_t series);
uint64_t TimelineTotal(const ReportQueryContext& context, uint32_t slice);
// The series key of a column: from the run's own series list when it has one, else the key of
// the column-th series of the series map that has a column; 0 when none.
uint32_t SeriesKeyAt(const ReportQueryContext& context, uint32_t column);

}  // namespace engine
