// The flat chart types as recorded calls and pixels: segments and markers of the line types, the
// no-data gaps, the marker shapes, the high-low types' series, the band outline of the stacked
// area and the varied colours of a single series.

#include <gtest/gtest.h>

#include <algorithm>

#include "controls/chart_drawers.h"
#include "platform/gdi/objects.h"
#include "tests/controls/chart_paint_fixture.h"

namespace controls::testing {
namespace {

using namespace platform::ui;
namespace gdi = platform::gdi;

constexpr COLORREF kOutline = gdi::Rgb(200, 0, 200);
constexpr COLORREF kWhite = gdi::Rgb(255, 255, 255);

int Count(const std::vector<std::string>& lines, const std::string& start, const std::string& part = "") {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind(start, 0) == 0 && l.find(part) != std::string::npos;
    }));
}

class FlatChartTest : public ChartPaintTest {
protected:
    void MakeFlat(int type, int series, int rows, int categories = 10) {
        ChartDefinition d = PaintDefinition(type, series);
        d.CategoryAxis.Count = categories;
        MakeChart(d, 480, 360, rows);
        UseRecordingMetrics();
        ReplaceObject(State().OutlinePen, gdi::CreatePen(gdi::PS_SOLID, 1, kOutline));
    }
};

TEST_F(FlatChartTest, ALineChartOfOneRowDrawsNoSegmentAndNoMarker) {
    MakeFlat(30, 2, 2);
    ChartState& s = State();
    // As a paint leaves them for one row: the points of what was built before stay in the
    // scratch, but no segment is counted.
    ChartScratch scratch;
    scratch.Points.assign(8, WorldPoint{5, 5, 0});
    s.RowCount = 1;
    gdi::RecordingSurface surface(480, 360);
    DrawFlatLines(chart_, &surface.BeginPaint(), s, scratch);
    surface.EndPaint();
    EXPECT_EQ(Count(surface.Lines(), "LineTo"), 0);
    EXPECT_EQ(Count(surface.Lines(), "Polygon"), 0);
}

TEST_F(FlatChartTest, NoDataLeavesOutTheSegmentsTouchingItAndKeepsTheMarkers) {
    const std::int32_t row_values[] = {10, 0, 20, 30, 0, 10};
    values = [&](int r, int) { return row_values[r]; };
    MakeFlat(30, 1, 6);
    const std::string line_pen = SolidPen(gdi::Rgb(255, 0, 0), 2);
    EXPECT_EQ(Count(DataRecorded(), "LineTo", line_pen), 5);
    State().HasNoData = 1;
    State().NoDataValue = 0;
    const auto lines = DataRecorded();
    EXPECT_EQ(Count(lines, "LineTo", line_pen), 1) << "only the segment from 20 to 30";
    EXPECT_EQ(Count(lines, "Polygon"), 6) << "a marker on every row";
    EXPECT_EQ(State().NoDataY, State().OriginY);
}

TEST_F(FlatChartTest, TheThreeMarkerShapesAtTheirPixels) {
    values = [](int, int) { return 20; };
    struct Pixel {
        int dx, dy;
        bool inked;
    };
    const std::vector<Pixel> square = {{-2, -2, true}, {2, -2, true}, {2, 2, true}, {-2, 2, true}, {0, 0, true},
                                       {-3, 0, false}, {3, 0, false}, {0, -3, false}, {0, 3, false}};
    const std::vector<Pixel> triangle = {{0, -2, true},  {-2, 2, true},  {2, 2, true},   {0, 1, true},   {-1, -2, false},
                                         {1, -2, false}, {-2, -1, false}, {-3, 2, false}, {3, 2, false},  {0, 3, false}};
    const std::vector<Pixel> cross = {{-2, -2, true}, {-1, -1, true}, {0, 0, true},   {2, 2, true},  {3, 3, false},
                                      {2, -2, true},  {-2, 2, true},  {-3, 3, false}, {0, -2, false}, {-2, 0, false}};
    const std::vector<Pixel>* shapes[3] = {&square, &triangle, &cross};
    for (int shape = 0; shape < 3; ++shape) {
        MakeFlat(28, 1, 2);
        State().Marker = shape;
        const auto image = DataImage();
        const ChartState& s = State();
        const int x = s.OriginX, y = s.OriginY - TruncToInt(s.ValueScale * 20);
        for (const Pixel& p : *shapes[shape])
            EXPECT_EQ(image->GetPixel(x + p.dx, y + p.dy) != kWhite, p.inked) << "shape " << shape << " at " << p.dx << "," << p.dy;
        if (shape == 0) {
            EXPECT_EQ(image->GetPixel(x, y), gdi::Rgb(255, 0, 0)) << "filled with the front brush";
            EXPECT_EQ(image->GetPixel(x - 2, y), kOutline) << "outlined in the outline pen";
        }
        DestroyWindow(chart_);
    }
}

TEST_F(FlatChartTest, HighLowTypesDrawTheirFirstThreeSeries) {
    // Type 39 draws the same with a fourth series as with three: its high-low lines run from
    // series 0 to 1 and 1 to 2 (one at the first row and one per segment end), series 1 gets
    // its ticks, nothing else.
    std::vector<std::string> three, four;
    MakeFlat(39, 3, 4);
    three = DataRecorded();
    DestroyWindow(chart_);
    MakeFlat(39, 4, 4);
    four = DataRecorded();
    EXPECT_EQ(three, four);
    EXPECT_EQ(Count(three, "LineTo", SolidPen(kOutline)), 2 * (3 + 1) + 3);
    EXPECT_EQ(Count(three, "Polygon"), 0);
    DestroyWindow(chart_);
    // Type 40 adds its further series as lines with markers.
    MakeFlat(40, 4, 4);
    const auto lines = DataRecorded();
    EXPECT_EQ(Count(lines, "LineTo", SolidPen(gdi::Rgb(255, 255, 0), 2)), 3);
    EXPECT_EQ(Count(lines, "Polygon"), 4);
}

TEST_F(FlatChartTest, StackedAreaBandsAreOutlinedWithoutInnerLines) {
    MakeFlat(20, 2, 4);
    const auto lines = DataRecorded();
    // Three cells per series: filled without outline, then top and base edges of every cell and
    // the two ends of each band.
    EXPECT_EQ(Count(lines, "Polygon", "pen=null"), 6);
    EXPECT_EQ(Count(lines, "Polygon", SolidPen(kOutline)), 0);
    EXPECT_EQ(Count(lines, "LineTo", SolidPen(kOutline)), 2 * 6 + 2 * 2);
    DestroyWindow(chart_);
    MakeFlat(25, 2, 4);
    EXPECT_EQ(Count(DataRecorded(), "Polygon", SolidPen(kOutline)), 8) << "other bars outline every polygon";
}

TEST_F(FlatChartTest, OneSeriesWithVariedColoursCyclesThroughTheTwelveColours) {
    constexpr COLORREF kColours[12] = {gdi::Rgb(255, 0, 0),   gdi::Rgb(0, 255, 0),   gdi::Rgb(0, 0, 255),
                                       gdi::Rgb(255, 255, 0), gdi::Rgb(255, 0, 255), gdi::Rgb(0, 255, 255),
                                       gdi::Rgb(128, 0, 0),   gdi::Rgb(0, 128, 0),   gdi::Rgb(0, 0, 128),
                                       gdi::Rgb(128, 128, 0), gdi::Rgb(128, 0, 128), gdi::Rgb(0, 128, 128)};
    MakeFlat(25, 1, 14, 14);
    State().VaryColors = 1;
    std::vector<std::string> brushes, expected;
    for (const std::string& l : LinesStarting(DataRecorded(), "Polygon")) {
        const std::size_t at = l.find("brush=");
        brushes.push_back(l.substr(at, l.find(' ', at) - at));
    }
    for (int c = 0; c < 14; ++c) expected.push_back(SolidBrush(kColours[c % 12]));
    EXPECT_EQ(brushes, expected);
}

}  // namespace
}  // namespace controls::testing
