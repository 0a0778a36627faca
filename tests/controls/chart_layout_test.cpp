// The layout of both families with the recording surface's fixed-metric font: where the plot
// goes, how big its cells are, and how far the picture degrades when the window is small.

#include <gtest/gtest.h>

#include "tests/controls/chart_paint_fixture.h"

namespace controls::testing {
namespace {

using namespace platform::ui;

struct FlatCase {
    const char* name;
    int type, width, height;
    int legend;        // LegendPosition
    bool titles;       // category, value and chart titles
    int category_count;
    int degradation, origin_x, origin_y, bar_width, bar_gap, cell_width, cell_height;
    double value_scale;
    int can_scroll;
};

// Bands of the fixture: legend 32 (the icon; 70 for line types with their samples), left band 32,
// bottom band 13. The legend's panel is the widest name (30) and 20 (58 with line samples) wide,
// 8 pixels after the plot and 5 from the window's edge: the plot gives up what the bands leave
// it short (400 - 5 - 50 - 8 - 47 = 290 wide for the bars instead of 306). On the left the panel
// and the value labels (a character, 2 pixels and 12) move the plot to 5 + 50 + 5 + 20 = 80.
const FlatCase kFlat[] = {
    {"bars", 25, 400, 300, 3, false, 10, 0, 47, 272, 24, 4, 29, 51, 5.1, 0},
    {"lines: the legend holds samples, points stand on ticks", 30, 400, 300, 3, false, 10, 0, 47, 272, 28, 0, 25, 51, 5.1, 0},
    {"legend on the left", 25, 400, 300, 1, false, 10, 0, 80, 272, 24, 4, 29, 51, 5.1, 0},
    {"window narrower than the legend: the plot takes its room", 25, 100, 300, 3, false, 10, 1, 47, 272, 3, 0, 3, 51, 5.1, 0},
    {"no legend wanted", 25, 400, 300, 0, false, 10, 1, 47, 272, 28, 5, 33, 51, 5.1, 0},
    {"plot below the icon: the whole client area", 25, 80, 60, 3, false, 10, 2, 0, 60, 6, 1, 8, 12, 1.2, 0},
    {"under two pixels per row: background only", 25, 15, 40, 3, false, 10, 3, 0, 40, 0, 0, 0, 0, 0, 0},
    {"titles take their rooms", 25, 400, 300, 3, true, 10, 0, 66, 253, 22, 4, 27, 40, 4.0, 0},
    {"a category count of 0 becomes 5", 25, 400, 300, 3, false, 0, 0, 47, 272, 48, 9, 58, 51, 5.1, 1},
    {"type 32 places rows by X", 32, 400, 300, 3, false, 10, 0, 47, 272, 29, 0, 29, 51, 5.1, 0},
};

TEST_F(ChartPaintTest, FlatLayoutTable) {
    for (const FlatCase& c : kFlat) {
        SCOPED_TRACE(c.name);
        ChartDefinition d = PaintDefinition(c.type);
        d.CategoryAxis.Count = c.category_count;
        MakeChart(d, c.width, c.height);
        UseRecordingMetrics();
        ChartState& s = State();
        s.LegendPosition = c.legend;
        if (c.titles) {
            CopyChartText(s.CategoryTitle.data(), "Rows");
            CopyChartText(s.ValueTitle.data(), "Bytes");
            CopyChartText(s.ChartTitle.data(), "Traffic");
        }
        Layout();
        EXPECT_EQ(s.Degradation, c.degradation);
        EXPECT_EQ(s.OriginX, c.origin_x);
        EXPECT_EQ(s.OriginY, c.origin_y);
        if (c.degradation == 3) continue;
        EXPECT_EQ(s.BarWidth, c.bar_width);
        EXPECT_EQ(s.BarGap, c.bar_gap);
        EXPECT_EQ(s.CellWidth, c.cell_width);
        EXPECT_EQ(s.CellDepth, c.cell_width);
        EXPECT_EQ(s.CellHeight, c.cell_height);
        EXPECT_DOUBLE_EQ(s.ValueScale, c.value_scale);
        EXPECT_EQ(s.CanScroll, c.can_scroll);
        EXPECT_EQ(s.Definition.CategoryAxis.Count, c.category_count == 0 ? 5 : c.category_count);
        DestroyWindow(chart_);
    }
}

TEST_F(ChartPaintTest, HorizontalBarsTakeTheirSlotsFromTheHeight) {
    MakeChart(22, 400, 300);
    UseRecordingMetrics();
    Layout();
    ChartState& s = State();
    EXPECT_EQ(s.Degradation, 0);
    EXPECT_EQ(s.OriginX, 47);
    EXPECT_EQ(s.OriginY, 272);
    EXPECT_EQ(s.BarWidth, 21);  // 257 / (10 x 1.2)
    EXPECT_EQ(s.BarGap, 4);
    EXPECT_EQ(s.CellHeight, 58);  // 290 / 5: the legend's panel keeps its room at the right
    EXPECT_DOUBLE_EQ(s.ValueScale, 5.8);
}

TEST_F(ChartPaintTest, DegradationAdjustmentsOfNoDegradeAndPies) {
    ChartDefinition d = PaintDefinition(25);
    d.Styles = CHF_NODEGRADE;
    MakeChart(d, 100, 300);
    UseRecordingMetrics();
    Layout();
    EXPECT_EQ(State().Degradation, 0) << "CHF_NODEGRADE draws the legend whatever the room";
    State().Degradation = 3;
    AdjustDegradation(State());
    EXPECT_EQ(State().Degradation, 3) << "but never a picture the data cannot give";
    DestroyWindow(chart_);

    MakeChart(38, 15, 40);
    UseRecordingMetrics();
    Layout();
    EXPECT_EQ(State().Degradation, 1) << "a pie is drawn at level 1 where another chart shows its background";
}

struct ProjectedCase {
    const char* name;
    int type, width, height;
    int styles, projection, view, legend;
    bool title;
    int elevation;
    int degradation, origin_x, origin_y, bar_width, bar_gap, cell_width, cell_depth, depth_gap, cell_height;
    double value_scale;
    int eye_x, eye_y, eye_z;
};

const ProjectedCase kProjected[] = {
    {"bars, parallel, centred", 5, 400, 300, 0, 1, 0, 3, false, 2, 0, 200, 143, 12, 2, 14, 34, 0, 22, 2.2, 420, 47, 420},
    {"moving origin in view 7: legend right", 5, 400, 300, CHF_MOVEORIGIN, 1, 7, 3, false, 2, 0, 228, 119, 16, 3, 19, 34, 0, 22, 2.2, 570, 47, 570},
    {"moving origin in view 2: legend left", 5, 400, 300, CHF_MOVEORIGIN, 1, 2, 3, false, 2, 0, 146, 213, 16, 3, 19, 34, 0, 22, 2.2, 570, 47, 570},
    {"stacked bars: the series share the height", 6, 400, 300, 0, 1, 0, 3, false, 2, 0, 200, 143, 12, 2, 14, 34, 0, 14, 1.4, 420, 47, 420},
    {"perspective in view 5", 5, 400, 300, CHF_MOVEORIGIN, 2, 5, 3, false, 2, 0, 285, 163, 16, 3, 19, 24, 0, 22, 2.2, 570, 47, 570},
    {"areas with a title and a high eye", 1, 400, 300, 0, 1, 0, 3, true, 1, 0, 200, 155, 14, 0, 14, 32, 0, 21, 2.1, 420, 142, 420},
    {"legend on the left", 5, 400, 300, 0, 1, 0, 1, false, 2, 0, 232, 143, 12, 2, 14, 34, 0, 22, 2.2, 420, 47, 420},
    {"too small for cells: level 2", 5, 120, 100, 0, 1, 0, 3, false, 2, 2, 76, 43, 1, 0, 1, 3, 0, 2, 0.2, 30, 7, 30},
};

TEST_F(ChartPaintTest, ProjectedLayoutTable) {
    for (const ProjectedCase& c : kProjected) {
        SCOPED_TRACE(c.name);
        ChartDefinition d = PaintDefinition(c.type);
        d.Styles = c.styles;
        MakeChart(d, c.width, c.height);
        UseRecordingMetrics();
        ChartState& s = State();
        s.Projection = c.projection;
        s.ViewPosition = c.view;
        s.LegendPosition = c.legend;
        s.Elevation = c.elevation;
        if (c.title) CopyChartText(s.ChartTitle.data(), "Traffic");
        Layout();
        EXPECT_EQ(s.Degradation, c.degradation);
        EXPECT_EQ(s.OriginX, c.origin_x);
        EXPECT_EQ(s.OriginY, c.origin_y);
        EXPECT_EQ(s.BarWidth, c.bar_width);
        EXPECT_EQ(s.BarGap, c.bar_gap);
        EXPECT_EQ(s.CellWidth, c.cell_width);
        EXPECT_EQ(s.CellDepth, c.cell_depth);
        EXPECT_EQ(s.DepthGap, c.depth_gap);
        EXPECT_EQ(s.CellHeight, c.cell_height);
        EXPECT_DOUBLE_EQ(s.ValueScale, c.value_scale);
        EXPECT_EQ(s.EyeX, c.eye_x);
        EXPECT_EQ(s.EyeY, c.eye_y);
        EXPECT_EQ(s.EyeZ, c.eye_z);
        // All rows are in view: the chart cannot scroll, and LastRow is the row count.
        EXPECT_EQ(s.CanScroll, 0);
        EXPECT_EQ(s.ViewRowCount, 10);
        EXPECT_EQ(s.LastRow, 10);
        DestroyWindow(chart_);
    }
}

TEST_F(ChartPaintTest, ProjectedCellHeightWithAndWithoutAFixedRange) {
    // Without a fixed range: PlotHeight / (2 x count); stacked: PlotHeight / (count x series).
    MakeChart(5, 400, 300);
    UseRecordingMetrics();
    Layout();
    EXPECT_EQ(State().CellHeight, 224 / (2 * 5));
    EXPECT_EQ(ValueTickBounds(State()), (std::pair<std::int64_t, std::int64_t>{5, 0}));
    // A range of -50 to 100 in steps of 10: (-5, 10) ticks; the larger magnitude (10) rules.
    ChartValueRange range{ChartNumber::FromInt(-50), ChartNumber::FromInt(100)};
    Send(CHM_SETVALUERANGE, 0, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(ValueTickBounds(State()), (std::pair<std::int64_t, std::int64_t>{-5, 10}));
    Layout();
    EXPECT_EQ(State().CellHeight, 224 / 2 / 10);
    DestroyWindow(chart_);

    MakeChart(11, 400, 300);
    UseRecordingMetrics();
    Layout();
    EXPECT_EQ(State().CellHeight, 224 / (5 * 3));
}

TEST_F(ChartPaintTest, ScratchSizesFollowTheTypeAndTheRowsInView) {
    MakeChart(5, 400, 300);
    ChartState& s = State();
    s.ViewRowCount = 10;
    EXPECT_EQ(ScratchSize(s, 0), (3 * 10 + 5) * 8);
    EXPECT_EQ(ScratchSize(s, 1), (3 * 10 + 5) * 24);
    EXPECT_EQ(ScratchSize(s, 2), (3 * 10 + 5) * 6);
    s.Definition.ChartType = 8;
    EXPECT_EQ(ScratchSize(s, 0), (3 * 10 + 5) * 4);
    s.Definition.ChartType = 30;
    EXPECT_EQ(ScratchSize(s, 0), (3 * 10 + 5) * 2);
    s.ViewRowCount = 0;
    EXPECT_EQ(ScratchSize(s, 0), (3 * 5 + 5) * 2) << "a count below 1 counts as the 5 the layout will set";
    // Types 9 and 32: the rows between the origin and the axis end, plus 5 per series.
    s.Definition.ChartType = 32;
    s.Definition.CategoryAxis.Origin = ChartNumber::FromInt(2);
    s.Definition.CategoryAxis.Count = 4;
    EXPECT_EQ(ScratchSize(s, 0), 3 * ((6 - 2) + 5) * 4);
    EXPECT_EQ(s.Degradation, 0);
}

}  // namespace
}  // namespace controls::testing
