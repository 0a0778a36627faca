// The chart page's line chart: its buckets, running means and utilisation, the value axis'
// round numbers and the time labels' formats, the series and values it takes from a run's
// timeline; and its picture, saved under the build tree's artifacts/reports to be looked at.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/temp_directory.h"
#include "engine/reports/chart_image.h"
#include "engine/reports/report_chart.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_writer.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/image_surface.h"
#include "platform/gdi/recording_surface.h"
#include "platform/profile/profile.h"
#include "tests/engine/reports/chart_timeline.h"
#include "tests/engine/reports/reports_fixture.h"
#include "tests/platform/gdi/text_boxes.h"
#include "tests/platform/jpeg/jpeg_codec.h"
#include "tests/support/time_zone.h"

namespace reports_test {
namespace {

using engine::ReportChart;
namespace gdi = platform::gdi;

constexpr uint32_t kHour = 3600;
constexpr uint32_t kDay = 86400;

class ReportChartTest : public ReportsTest {
  protected:
    ReportChartTest() { chart_.Init(); }
    ~ReportChartTest() override { chart_.Release(); }
    ReportChart chart_;
};

TEST_F(ReportChartTest, SetupGathersTheSlicesIntoAtMostFiftyBuckets) {
    struct Case {
        uint32_t span;
        int32_t slice_length;
        int32_t slices;
        int32_t per_bucket;
        int32_t last_bucket;
    };
    const Case cases[] = {
        {kDay, 900, 96, 2, 48},          // 96 / 2 + 1 = 49 buckets
        {7 * kHour, 900, 28, 1, 28},     // few enough as they are
        {7 * kHour, 0, 28, 1, 28},       // no slice length: 900
        {7 * kHour, -5, 28, 1, 28},
        {49 * 900, 900, 49, 1, 49},      // exactly 50 buckets
        {50 * 900, 900, 50, 2, 25},      // one more slice halves them
        {30 * kDay, 900, 2880, 58, 49},
        {600, 900, 0, 1, 0},             // less than one slice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.span) + " s by " + std::to_string(c.slice_length));
        ASSERT_EQ(chart_.Setup(2, kSomeTime, kSomeTime + c.span, c.slice_length, 2, "Title"), 1);
        EXPECT_EQ(chart_.SliceCount(), c.slices);
        EXPECT_EQ(chart_.slices_per_bucket, c.per_bucket);
        EXPECT_EQ(chart_.last_bucket, c.last_bucket);
        EXPECT_EQ(chart_.bucket_length, 900 * c.per_bucket);
        EXPECT_EQ(chart_.values.size(), static_cast<size_t>(c.last_bucket + 1) * 2);
    }
}

TEST_F(ReportChartTest, SetupRefusesWhatCannotBeDrawn) {
    EXPECT_EQ(chart_.SliceCount(), -1);
    EXPECT_EQ(chart_.Setup(0, kSomeTime, kSomeTime + kDay, 900, 2, nullptr), 0);
    EXPECT_EQ(chart_.Setup(5, kSomeTime, kSomeTime + kDay, 900, 2, nullptr), 0);
    EXPECT_EQ(chart_.Setup(1, 0, kDay, 900, 2, nullptr), 0);
    EXPECT_EQ(chart_.Setup(1, kSomeTime, kSomeTime, 900, 2, nullptr), 0);
    EXPECT_EQ(chart_.Setup(1, kSomeTime + 1, kSomeTime, 900, 2, nullptr), 0);
    EXPECT_EQ(chart_.Setup(1, kSomeTime, kSomeTime + kDay, 900, 0, nullptr), 0);
    EXPECT_EQ(chart_.SliceCount(), -1);
    EXPECT_EQ(chart_.AddSlice(0, nullptr), 0) << "no slices before a set-up";

    ASSERT_EQ(chart_.Setup(4, kSomeTime, kSomeTime + kDay, 900, 2, "a title longer than thirty-one characters"), 1);
    EXPECT_EQ(std::string(chart_.title.data()), "a title longer than thirty-one ");
    EXPECT_EQ(chart_.colours, (std::array<gdi::COLORREF, 4>{0x000000, 0x0000FF, 0xFF0000, 0x4B7D4B}));
}

TEST_F(ReportChartTest, SeriesNamesAreCutToFifteenCharacters) {
    ASSERT_EQ(chart_.Setup(2, kSomeTime, kSomeTime + kDay, 900, 2, nullptr), 1);
    EXPECT_EQ(chart_.SetSeriesName(1, "exactly fifteen"), 1);
    EXPECT_EQ(chart_.SetSeriesName(2, "sixteen letters!"), 0);
    EXPECT_EQ(chart_.SeriesName(2), "sixteen letters");
    EXPECT_EQ(chart_.SetSeriesName(0, "x"), 0);
    EXPECT_EQ(chart_.SetSeriesName(5, "x"), 0);
}

TEST_F(ReportChartTest, SlicesOfABucketMakeTheirRunningMean) {
    ASSERT_EQ(chart_.Setup(2, kSomeTime, kSomeTime + kDay, 900, 2, nullptr), 1);  // 2 slices a bucket
    const double first[] = {10, -4};
    const double second[] = {20, 8};
    EXPECT_EQ(chart_.AddSlice(0, first), 1);
    EXPECT_EQ(chart_.AddSlice(1, second), 1);
    EXPECT_DOUBLE_EQ(chart_.Value(0, 0), 15);
    EXPECT_DOUBLE_EQ(chart_.Value(0, 1), 4) << "a negative value counts 0";
    EXPECT_EQ(chart_.AddSlice(3, nullptr), 1) << "no values: zeros";
    EXPECT_DOUBLE_EQ(chart_.Value(1, 0), 0);
    EXPECT_EQ(chart_.AddSlice(96, first), 1) << "the slice at the end is the last bucket's";
    EXPECT_DOUBLE_EQ(chart_.Value(48, 0), 10);
    EXPECT_EQ(chart_.AddSlice(97, first), 0);
    EXPECT_EQ(chart_.AddSlice(-1, first), 0);
}

TEST_F(ReportChartTest, UtilisationIsThePerCentOfTheWanLineCappedAt100) {
    ASSERT_EQ(chart_.wan_bandwidth, 1543000u) << "the default of [Config] WANBandwidth";
    ASSERT_EQ(chart_.Setup(1, kSomeTime, kSomeTime + kDay, 900, engine::chart_type::kUtilisation, nullptr), 1);
    ASSERT_EQ(chart_.bucket_length, 1800);
    const double kilobytes[] = {1000};
    ASSERT_EQ(chart_.AddSlice(0, kilobytes), 1);
    EXPECT_NEAR(chart_.Value(0, 0), 1000.0 * 800000 / (1800.0 * 1543000), 1e-9);
    EXPECT_NEAR(chart_.Value(0, 0), 0.288, 0.001);
    const double flood[] = {1e9};
    ASSERT_EQ(chart_.AddSlice(2, flood), 1);
    EXPECT_DOUBLE_EQ(chart_.Value(1, 0), 100);

    ASSERT_EQ(platform::profile::Profile(".\\vtldata.ini").WriteString("Config", "WANBandwidth", "0"),
              platform::fs::Error::kSuccess);
    chart_.Init();
    EXPECT_EQ(chart_.wan_bandwidth, 1u) << "0 counts as 1";
}

TEST_F(ReportChartTest, TheValueAxisTakesRoundNumbers) {
    struct Case {
        std::vector<double> values;
        double axis_minimum;
        double axis_maximum;
    };
    const Case cases[] = {
        {{0, 12, 37, 5}, 0, 40},       // step 9.25: unit 10
        {{0, 0, 0, 0}, 0, 1},          // nothing: 0 to 1
        {{5, 9, 6, 7}, 4, 10},         // step 1: unit 2
        {{0, 0.5, 0, 0}, 0, 4},        // at least one per division
        {{0, 420, 990, 12}, 0, 1200},  // step 247.5: unit 300
    };
    for (const Case& c : cases) {
        ASSERT_EQ(chart_.Setup(1, kSomeTime, kSomeTime + 3 * 900, 900, 2, nullptr), 1);
        for (size_t i = 0; i < c.values.size(); ++i) chart_.AddSlice(static_cast<int32_t>(i), &c.values[i]);
        chart_.ComputeScale();
        EXPECT_DOUBLE_EQ(chart_.axis_minimum, c.axis_minimum) << c.values[2];
        EXPECT_DOUBLE_EQ(chart_.axis_maximum, c.axis_maximum) << c.values[2];
        EXPECT_EQ(chart_.divisions, 4);
        EXPECT_FALSE(chart_.dirty);
    }
}

TEST_F(ReportChartTest, AChartOfOneBucketStillHasTwoBoundaries) {
    ASSERT_EQ(chart_.Setup(2, kSomeTime, kSomeTime + 600, 900, 2, nullptr), 1);
    const double v[] = {3, 4};
    ASSERT_EQ(chart_.AddSlice(0, v), 1);
    chart_.ComputeScale();
    EXPECT_EQ(chart_.last_bucket, 1);
    ASSERT_EQ(chart_.values.size(), 4u);
    EXPECT_DOUBLE_EQ(chart_.Value(1, 1), 0);
    gdi::ImageSurface surface(200, 100);
    auto dc = surface.CreateDeviceContext();
    chart_.Draw(*dc, gdi::Rect{0, 0, 200, 100}, gdi::LOGFONT{});
}

TEST_F(ReportChartTest, TimeLabelsShowTheClockForADayTheDateForLonger) {
    const std::pair<uint32_t, const char*> cases[] = {
        {7 * kHour, "%H:%M"},
        {kDay, "%H:%M"},
        {2 * kDay, "%m/%d %H:%M"},
        {7 * kDay, "%m/%d %H:%M"},
        {30 * kDay, "%m/%d/%Y"},
    };
    for (const auto& [span, format] : cases) {
        ASSERT_EQ(chart_.Setup(1, kSomeTime, kSomeTime + span, 900, 2, nullptr), 1);
        EXPECT_STREQ(chart_.TimeLabelFormat(), format) << span;
    }
}

// ---- From a run's timeline

class ChartFromRunTest : public ReportChartTest {
  protected:
    ChartFromRunTest() {
        params_.Since = static_cast<int32_t>(kSomeTime);
        params_.Until = static_cast<int32_t>(kSomeTime + 4 * 900);
        params_.TrafficValue = 0xFFFFFFFF;
        params_.Flags = 0x1;
    }
    engine::ReportWriter writer_;
    test_support::ScopedTimeZone zone_{test_support::kCentralEuropeanTime};
};

TEST_F(ChartFromRunTest, TotalAndTheThreeLargestNonZeroColumnsLargestFirst) {
    console::ReportParams params = params_;
    engine::ReportQueryContext context(params);
    context.writer = &writer_;
    // Columns 0-4 carry 0, 0, 10, 20 and 30 thousand bytes over the run; their keys are traffic
    // types 5, 6, Web, Mail and IPX.
    KeepTimeline(context, kSomeTime, {{0, 0, 4000, 8000, 12000}, {0, 0, 6000, 12000, 18000}},
                 {1499, 1500});
    UseSeriesList(context, {5, 6, kTypeWeb, kTypeMail, kTypeIpx});
    chart_.FillFromReport(context);

    ASSERT_EQ(chart_.series_count, 4);
    EXPECT_EQ(chart_.SeriesName(1), "Total");
    EXPECT_EQ(chart_.SeriesName(2), "IPX");
    EXPECT_EQ(chart_.SeriesName(3), "Mail");
    EXPECT_EQ(chart_.SeriesName(4), "Web");
    EXPECT_EQ(writer_.rows_written, 3u);
    EXPECT_EQ(chart_.type, engine::chart_type::kVolume);
    ASSERT_EQ(chart_.SliceCount(), 4);
    // Two run slices fill the chart's last two of 0 ... 4, in thousands, rounded.
    for (int series = 0; series < 4; ++series) {
        EXPECT_DOUBLE_EQ(chart_.Value(0, series), 0);
        EXPECT_DOUBLE_EQ(chart_.Value(2, series), 0);
    }
    EXPECT_DOUBLE_EQ(chart_.Value(3, 0), 1);  // 1499 bytes
    EXPECT_DOUBLE_EQ(chart_.Value(4, 0), 2);  // 1500 bytes
    EXPECT_DOUBLE_EQ(chart_.Value(3, 1), 12);
    EXPECT_DOUBLE_EQ(chart_.Value(4, 1), 18);
    EXPECT_DOUBLE_EQ(chart_.Value(4, 3), 6);
}

TEST_F(ChartFromRunTest, OneColumnOneApplicationOrNoneGiveOneSeries) {
    struct Case {
        const char* what;
        uint32_t traffic_value;
        std::vector<uint64_t> cells;  // one slice
        std::string name;
        double value;
    };
    const Case cases[] = {
        {"one application", kTypeMail, {7000, 9000}, "Mail", 7},
        {"one column", 0xFFFFFFFF, {5000}, "Web", 5},
        {"no column", 0xFFFFFFFF, {}, "Total", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        params_.TrafficValue = c.traffic_value;
        console::ReportParams params = params_;
        engine::ReportQueryContext context(params);
        context.writer = &writer_;
        writer_.rows_written = 99;
        KeepTimeline(context, kSomeTime + 4 * 900, {c.cells}, {3000});
        UseSeriesMap(context, c.cells.size() == 1 ? std::vector<uint32_t>{kTypeWeb}
                                                  : std::vector<uint32_t>{kTypeMail, kTypeIpx});
        chart_.FillFromReport(context);
        ASSERT_EQ(chart_.series_count, 1);
        EXPECT_EQ(chart_.SeriesName(1), c.name);
        EXPECT_DOUBLE_EQ(chart_.Value(4, 0), c.value);
        EXPECT_EQ(writer_.rows_written, 0u);
    }
}

TEST_F(ChartFromRunTest, UtilisationAndASpanCountedBackFromTheRunsEnd) {
    params_.Flags = 0x21;
    params_.Since = -3600;
    params_.Until = 0;
    console::ReportParams params = params_;
    engine::ReportQueryContext context(params);
    context.writer = &writer_;
    context.main_query.end = kSomeTime + 8 * 900;
    KeepTimeline(context, kSomeTime + 7 * 900, {{}}, {1000000});
    chart_.FillFromReport(context);
    EXPECT_EQ(chart_.type, engine::chart_type::kUtilisation);
    EXPECT_EQ(chart_.start, kSomeTime + 4 * 900);
    EXPECT_EQ(chart_.end, kSomeTime + 8 * 900);
    EXPECT_EQ(chart_.SliceCount(), 4);
    EXPECT_NEAR(chart_.Value(4, 0), 1000.0 * 800000 / (900.0 * 1543000), 1e-9);
}

TEST_F(ChartFromRunTest, ASpanFromADateUpToTheNewestDataStartsAtThatDate) {
    const std::pair<int32_t, DBTime> cases[] = {
        {static_cast<int32_t>(kSomeTime + 900), kSomeTime + 900},  // a date
        {-1800, kSomeTime + 6 * 900},                               // counted back from the end
    };
    for (const auto& [since, start] : cases) {
        params_.Since = since;
        params_.Until = 0;
        console::ReportParams params = params_;
        engine::ReportQueryContext context(params);
        context.writer = &writer_;
        context.main_query.end = kSomeTime + 8 * 900;
        KeepTimeline(context, kSomeTime + 7 * 900, {{}}, {1000});
        chart_.FillFromReport(context);
        EXPECT_EQ(chart_.start, start) << since;
        EXPECT_EQ(chart_.end, kSomeTime + 8 * 900) << since;
    }
}

TEST_F(ChartFromRunTest, ATimelineKeptNewestFirstIsDrawnOldestFirst) {
    params_.Flags = 0x5;
    console::ReportParams params = params_;
    engine::ReportQueryContext context(params);
    context.writer = &writer_;
    KeepTimeline(context, kSomeTime + 4 * 900, {{}, {}, {}}, {3000, 2000, 1000}, true);
    chart_.FillFromReport(context);
    EXPECT_DOUBLE_EQ(chart_.Value(2, 0), 1);
    EXPECT_DOUBLE_EQ(chart_.Value(3, 0), 2);
    EXPECT_DOUBLE_EQ(chart_.Value(4, 0), 3);
}

TEST_F(ChartFromRunTest, TimelineReadersAnswerZeroOutsideTheRun) {
    console::ReportParams params = params_;
    engine::ReportQueryContext context(params);
    KeepTimeline(context, kSomeTime, {{1, 2}}, {3});
    EXPECT_EQ(engine::TimelineTotal(context, 0), 0u) << "no writer";
    EXPECT_EQ(engine::TimelineCell(context, 0, 0, 1), 0u) << "no writer";
    context.writer = &writer_;
    EXPECT_EQ(engine::TimelineTotal(context, 0), 3u);
    EXPECT_EQ(engine::TimelineCell(context, 0, 0, 1), 2u);
    EXPECT_EQ(engine::TimelineTotal(context, 1), 0u);
    EXPECT_EQ(engine::TimelineCell(context, 1, 0, 0), 0u);
    EXPECT_EQ(engine::TimelineCell(context, 0, 1, 0), 0u);
    EXPECT_EQ(engine::TimelineCell(context, 0, 0, 2), 0u);

    context.series_map = {{kTypeAll, -1}, {kTypeWeb, 0}, {kTypeMail, -1}, {kTypeIpx, 1}};
    EXPECT_EQ(engine::SeriesKeyAt(context, 0), kTypeWeb);
    EXPECT_EQ(engine::SeriesKeyAt(context, 1), kTypeIpx) << "keys without a column are passed over";
    EXPECT_EQ(engine::SeriesKeyAt(context, 2), 0u);
    UseSeriesList(context, {kTypeMail});
    EXPECT_EQ(engine::SeriesKeyAt(context, 0), kTypeMail) << "the run's own list first";
    EXPECT_EQ(engine::SeriesKeyAt(context, 1), 0u);
}

// ---- The picture

TEST_F(ChartFromRunTest, TheChartOfADayIsDrawnWithTitleAxesGridAndSeries) {
    params_.Since = static_cast<int32_t>(kSomeTime);
    params_.Until = static_cast<int32_t>(kSomeTime + kDay);
    console::ReportParams params = params_;
    engine::ReportQueryContext context(params);
    context.writer = &writer_;
    KeepDayTimeline(context, kSomeTime);

    gdi::ImageSurface surface(500, 300);
    auto dc = surface.CreateDeviceContext();
    ASSERT_EQ(engine::DrawReportChart(context, dc.get(), 500, 300), 1);
    EXPECT_EQ(engine::DrawReportChart(context, nullptr, 500, 300), 0);
    const std::string dir = VANTREL_REPORTS_ARTIFACTS;
    platform::fs::CreateDirectory(platform::fs::DirName(dir));
    platform::fs::CreateDirectory(dir);
    EXPECT_EQ(surface.WritePng(dir + "/chart_of_a_day.png"), platform::fs::Error::kSuccess);

    // What the picture must hold, counted over its pixels. Shapes are drawn in their exact
    // colours; text is smoothed, so its colour is counted near the report text colour.
    std::map<gdi::COLORREF, int> counts;
    int text_pixels = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 500; ++x) {
            const gdi::COLORREF c = surface.GetPixel(x, y);
            ++counts[c];
            if (gdi::BlueOf(c) >= 0x60 && gdi::BlueOf(c) <= 0xA0 && gdi::RedOf(c) < 0x30 && gdi::GreenOf(c) < 0x30) ++text_pixels;
        }
    }
    EXPECT_EQ(surface.GetPixel(0, 0), 0xFFFFFFu);
    EXPECT_GT(counts[0x808080], 500) << "grid";
    EXPECT_GT(counts[0x000000], 100) << "the Total series";
    EXPECT_GT(counts[0x0000FF], 50) << "the second series, red";
    EXPECT_GT(counts[0xFF0000], 50) << "the third series, blue";
    EXPECT_GT(counts[0x4B7D4B], 50) << "the fourth series, green";
    EXPECT_GT(text_pixels, 100) << "labels in the report text colour";
    EXPECT_EQ(writer_.rows_written, 3u);

    // The same chart as the page gets it: 8 bits of the default palette, then JPEG.
    ASSERT_TRUE(engine::MakeEngineTempDirectory());
    ASSERT_EQ(engine::WriteChartImage(context, dir + "/chart_of_a_day.jpg", 500, 300), 1);
    // And that JPEG decoded again, as a PNG to look at beside the drawing.
    test_support::RgbImage decoded;
    ASSERT_TRUE(test_support::DecodeJpegFile(dir + "/chart_of_a_day.jpg", &decoded));
    ASSERT_EQ(decoded.width, 500);
    ASSERT_EQ(decoded.height, 300);
    gdi::ImageSurface shown(500, 300);
    auto shown_dc = shown.CreateDeviceContext();
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 500; ++x) shown_dc->SetPixel(x, y, decoded.At(x, y));
    }
    EXPECT_EQ(shown.WritePng(dir + "/chart_of_a_day_jpeg.png"), platform::fs::Error::kSuccess);
}

// The chart's texts as its listing records them, at the page's size and smaller, with four
// series and with the one of all traffic: each inside the picture, clear of the other texts and
// two pixels clear of every line (the legend's names of their sample lines), the legend's names
// and the last time label a margin from the right edge.
TEST_F(ChartFromRunTest, TheChartsTextsStayInsideAndClearOfEachOtherAndOfItsLines) {
    struct Case {
        const char* name;
        int width, height;
        uint32_t traffic_value;  // 0xFFFFFFFF: Total and the three columns
    };
    const Case cases[] = {
        {"the page's size, four series", 500, 300, 0xFFFFFFFF},
        {"the page's size, all traffic", 500, 300, kTypeAll},
        {"smaller, four series", 320, 200, 0xFFFFFFFF},
        {"smaller, all traffic", 320, 200, kTypeAll},
    };
    constexpr int kRightMargin = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        params_.Since = static_cast<int32_t>(kSomeTime);
        params_.Until = static_cast<int32_t>(kSomeTime + kDay);
        params_.TrafficValue = c.traffic_value;
        console::ReportParams params = params_;
        engine::ReportQueryContext context(params);
        context.writer = &writer_;
        KeepDayTimeline(context, kSomeTime);
        gdi::RecordingSurface surface(c.width, c.height);
        ASSERT_EQ(engine::DrawReportChart(context, &surface.BeginPaint(), c.width, c.height), 1);
        surface.EndPaint();
        const std::vector<std::string>& lines = surface.Lines();
        const auto boxes = test_support::RecordedTextBoxes(lines);
        ASSERT_GE(boxes.size(), 8u) << "value labels, time labels, the axis title and the legend";
        for (const std::string& fault : test_support::TextLayoutFaults(lines, {0, 0, c.width, c.height}))
            ADD_FAILURE() << fault;
        for (const std::string& fault : test_support::TextsCrossedByLines(lines, 2)) ADD_FAILURE() << fault;
        for (const auto& box : boxes)
            for (const auto& corner : box.corners)
                EXPECT_LE(corner[0], c.width - kRightMargin) << "\"" << box.text << "\" near the right edge";
    }
}

}  // namespace
}  // namespace reports_test
