// The projected chart types as recorded calls: walls, faces and floor edges in the painter's
// order, the grids of each grid mode, the band outlines of the area types, the cap below zero,
// the stacked tops, the ribbon faces and the varied colours of a single series.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "controls/chart_labels.h"
#include "platform/gdi/objects.h"
#include "tests/controls/chart_paint_fixture.h"

namespace controls::testing {
namespace {

using namespace platform::ui;
namespace gdi = platform::gdi;

constexpr COLORREF kFrame = gdi::Rgb(0, 0, 170);
constexpr COLORREF kGrid = gdi::Rgb(0, 0, 200);
constexpr COLORREF kOutline = gdi::Rgb(200, 0, 200);

// Front, side and top colours of the first series.
constexpr COLORREF kRed = gdi::Rgb(255, 0, 0), kRedSide = gdi::Rgb(255, 192, 0), kRedTop = gdi::Rgb(255, 128, 0);
constexpr COLORREF kGreen = gdi::Rgb(0, 255, 0), kGreenSide = gdi::Rgb(192, 255, 0), kGreenTop = gdi::Rgb(128, 255, 0);

std::string BrushOf(const std::string& line) {
    const std::size_t at = line.find(" brush=");
    if (at == std::string::npos) return "";
    return line.substr(at + 1, line.find(' ', at + 1) - at - 1);
}

std::string PointsOf(const std::string& line) { return line.substr(0, line.find(']') + 1); }

int Count(const std::vector<std::string>& lines, const std::string& start, const std::string& part) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind(start, 0) == 0 && l.find(part) != std::string::npos;
    }));
}

class ProjectedChartTest : public ChartPaintTest {
protected:
    // A chart of `series` series and `rows` rows with the frame, grid and outline pens in colours
    // of their own.
    void MakeProjected(int type, int series, int rows, int categories = 10) {
        ChartDefinition d = PaintDefinition(type, series);
        d.CategoryAxis.Count = categories;
        MakeChart(d, 480, 360, rows);
        UseRecordingMetrics();
        ChartState& s = State();
        ReplaceObject(s.FramePen, gdi::CreatePen(gdi::PS_SOLID, 1, kFrame));
        ReplaceObject(s.GridPen, gdi::CreatePen(gdi::PS_SOLID, 1, kGrid));
        ReplaceObject(s.OutlinePen, gdi::CreatePen(gdi::PS_SOLID, 1, kOutline));
    }

    // "Polygon L[...] brush=..." of the face of box corners `corners` of a bar cell.
    static std::string Face(const ChartState& s, const WorldPoint (&box)[8], const int (&corners)[4], COLORREF brush) {
        std::string text = "Polygon L[";
        for (int k = 0; k < 4; ++k) {
            const POINT p = ProjectTurned(s, TurnPoint(box[corners[k]]));
            text += (k ? " " : "") + std::to_string(p.x) + "," + std::to_string(p.y);
        }
        return text + "] " + SolidBrush(brush);
    }
};

// The steps of a data listing: walls (unfilled polygons), floor edges (frame-pen lines), and
// every face as its points and brush.
std::vector<std::string> Steps(const std::vector<std::string>& lines) {
    std::vector<std::string> steps;
    for (const std::string& l : lines) {
        if (l.rfind("Polygon", 0) == 0 && l.find("brush=null") != std::string::npos)
            steps.push_back("wall");
        else if (l.rfind("LineTo", 0) == 0 && l.find(SolidPen(kFrame)) != std::string::npos)
            steps.push_back("edge");
        else if (l.rfind("Polygon", 0) == 0)
            steps.push_back(PointsOf(l) + " " + BrushOf(l));
    }
    return steps;
}

TEST_F(ProjectedChartTest, BarsInThePaintersOrderForEachViewPosition) {
    // Two series, three rows; row 1 of series 1 hangs below the base.
    values = [](int r, int s) { return r == 1 && s == 1 ? -10 : 10 * (r + 1) + 5 * s; };
    constexpr int kTop[] = {0, 1, 2, 3}, kNear[] = {0, 1, 5, 4}, kRight[] = {1, 2, 6, 5}, kFar[] = {2, 3, 7, 6},
                  kLeft[] = {0, 3, 7, 4}, kBottom[] = {4, 5, 6, 7};
    struct Case {
        int view;
        std::vector<std::string> before, after;  // wall pieces drawn as "wall" or "edge"
        std::vector<int> order;
        const int (*middle)[4];
        const int (*side)[4];
    };
    const Case cases[] = {
        // Back wall, (floor,) left wall; cells; front and right floor edges.
        {0, {"wall", "wall"}, {"edge", "edge"}, {0, 1, 2, 3, 4, 5}, &kNear, &kRight},
        {7, {"wall", "wall"}, {"edge", "edge"}, {0, 1, 2, 3, 4, 5}, &kNear, &kRight},
        // b4 set, b3 0: groups of a series, each from its last cell; the left face.
        {1, {"wall", "edge"}, {"edge", "wall"}, {2, 1, 0, 5, 4, 3}, &kNear, &kLeft},
        // b4 clear, b3 1: the series from the last, each from its first cell; the far face.
        {5, {"edge", "wall"}, {"wall", "edge"}, {3, 4, 5, 0, 1, 2}, &kFar, &kRight},
    };
    for (const Case& c : cases) {
        MakeProjected(5, 2, 3);
        ChartState& s = State();
        s.ViewPosition = c.view;
        const auto steps = Steps(DataRecorded());
        SetViewMatrix(0, c.view);
        std::vector<std::string> expected = c.before;
        const int w = s.BarWidth, g = s.BarGap, depth = s.CellDepth, pitch = s.CellDepth + s.DepthGap;
        for (int cell : c.order) {
            const int series = cell / 3, r = cell % 3;
            const int xl = g / 2 + (w + g) * r, xr = (r + 1) * (w + g) - g / 2;
            const int top = TruncToInt(s.ValueScale * values(r, series)), far_z = series * pitch, near_z = far_z + depth;
            const WorldPoint box[8] = {{xl, top, near_z}, {xr, top, near_z}, {xr, top, far_z}, {xl, top, far_z},
                                       {xl, 0, near_z},   {xr, 0, near_z},   {xr, 0, far_z},   {xl, 0, far_z}};
            const COLORREF front = series == 0 ? kRed : kGreen, side = series == 0 ? kRedSide : kGreenSide,
                           top_colour = series == 0 ? kRedTop : kGreenTop;
            expected.push_back(Face(s, box, top > 0 ? kTop : kBottom, front));
            expected.push_back(Face(s, box, *c.middle, side));
            expected.push_back(Face(s, box, *c.side, top_colour));
        }
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(steps, expected) << "view " << c.view;
        DestroyWindow(chart_);
    }
}

TEST_F(ProjectedChartTest, GridModesDrawTheWallAndFloorGrids) {
    // Per grid mode: the grid lines on the back and left walls (one per inner value tick on
    // each) and on the floor. View 0, two series of three cells in ten columns: each cell draws
    // its depth and front lines after it (12), the last of a series the next column's front line
    // (2), and each of the six empty columns per series its depth and front lines (24).
    const std::map<int, int> grid_lines = {{1, 0}, {2, 8}, {3, 38}, {4, 46}};
    for (const auto& [mode, lines] : grid_lines) {
        MakeProjected(5, 2, 3);
        State().GridMode = mode;
        EXPECT_EQ(Count(DataRecorded(), "LineTo", SolidPen(kGrid)), lines) << "grid mode " << mode;
        DestroyWindow(chart_);
    }
}

TEST_F(ProjectedChartTest, FilledPanelsFillTheWallsAndTheFloor) {
    MakeProjected(5, 2, 3);
    auto lines = DataRecorded();
    EXPECT_EQ(Count(lines, "Polygon", "brush=null"), 2) << "back and left wall outlined, no floor";
    State().Definition.Styles |= CHF_FILLPANELS;
    ReplaceObject(State().PlotPanelBrush, gdi::CreateSolidBrush(gdi::Rgb(250, 250, 200)));
    lines = DataRecorded();
    EXPECT_EQ(Count(lines, "Polygon", "brush=null"), 0);
    const auto steps = Steps(lines);
    ASSERT_GE(steps.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NE(steps[static_cast<std::size_t>(i)].find(SolidBrush(gdi::Rgb(250, 250, 200))), std::string::npos);
    // The 3-D frame bit adds the wall edges in the wall brush.
    State().PlotBorder = 2;
    EXPECT_EQ(Count(DataRecorded(), "Polygon", SolidBrush(gdi::Rgb(192, 192, 192))), 6);
}

TEST_F(ProjectedChartTest, AreasShareTheirGeometryAndDifferInTheOutlines) {
    std::map<int, std::vector<std::string>> polygons;
    std::map<int, std::vector<std::string>> listings;
    for (int type : {1, 2}) {
        MakeProjected(type, 2, 4);
        listings[type] = DataRecorded();
        for (const std::string& l : listings[type])
            if (l.rfind("Polygon", 0) == 0 && l.find("brush=null") == std::string::npos) polygons[type].push_back(PointsOf(l));
        DestroyWindow(chart_);
    }
    EXPECT_EQ(polygons[1], polygons[2]);
    // Type 1: the near faces filled without outline, then their top and bottom edges (two per
    // cell) and the two ends of each band; type 2 outlines every face.
    EXPECT_EQ(Count(listings[1], "Polygon", SolidBrush(kRedSide)), 3);
    EXPECT_EQ(Count(listings[1], "Polygon", "pen=null"), 6);
    EXPECT_EQ(Count(listings[1], "LineTo", SolidPen(kOutline)), 2 * 6 + 2 * 2);
    EXPECT_EQ(Count(listings[2], "Polygon", "pen=null"), 0);
    EXPECT_EQ(Count(listings[2], "LineTo", SolidPen(kOutline)), 0);
}

TEST_F(ProjectedChartTest, AnAreaThatCrossesZeroIsCappedFromTheCrossing) {
    values = [](int r, int) { return r == 0 ? 10 : -30; };
    MakeProjected(1, 1, 2);
    const auto lines = DataRecorded();
    const ChartState& s = State();
    SetViewMatrix(0, ViewInUse(s));
    const int w = s.BarWidth, y_left = TruncToInt(s.ValueScale * 10), y_right = TruncToInt(s.ValueScale * -30);
    const int cross = w * y_left / (y_left - y_right);
    const int near_z = s.CellDepth;
    std::string cap = "Polygon L[";
    const WorldPoint corners[4] = {{cross, 0, near_z}, {w, 0, near_z}, {w, 0, 0}, {cross, 0, 0}};
    for (int k = 0; k < 4; ++k) {
        const POINT p = ProjectTurned(s, TurnPoint(corners[k]));
        cap += (k ? " " : "") + std::to_string(p.x) + "," + std::to_string(p.y);
    }
    cap += "]";
    const auto steps = Steps(lines);
    // After the back and left walls: the top face, then the cap in the top's brush, then the
    // near face.
    ASSERT_GE(steps.size(), 5u);
    EXPECT_NE(steps[2].find(SolidBrush(kRed)), std::string::npos);
    EXPECT_EQ(steps[3], cap + " " + SolidBrush(kRed));
    EXPECT_NE(steps[4].find(SolidBrush(kRedSide)), std::string::npos);
}

TEST_F(ProjectedChartTest, StackedTypesDrawTopsOnlyForTheLastSeries) {
    for (int type : {3, 6, 11}) {
        MakeProjected(type, 3, 4);
        const auto lines = DataRecorded();
        const int cells = type == 3 ? 3 : 4;
        EXPECT_EQ(Count(lines, "Polygon", SolidBrush(kRed)), 0) << "type " << type;
        EXPECT_EQ(Count(lines, "Polygon", SolidBrush(kGreen)), 0) << "type " << type;
        EXPECT_EQ(Count(lines, "Polygon", SolidBrush(gdi::Rgb(0, 0, 255))), cells) << "type " << type;
        DestroyWindow(chart_);
    }
}

TEST_F(ProjectedChartTest, FlatRibbonsShowTheirFrontFromEveryViewPosition) {
    // A ribbon of equal heights is seen from above from every position: the swap of the views
    // with b4 set (1, 2) and clear (0, 7) keeps it in the front brush; a rising ribbon turns its
    // other side to the viewer where it climbs steeper than the depth runs on the screen.
    values = [](int, int s) { return 10 + 10 * s; };
    for (int view = 0; view < 8; ++view) {
        MakeProjected(8, 2, 3);
        State().ViewPosition = view;
        const auto lines = DataRecorded();
        EXPECT_EQ(Count(lines, "Polygon", SolidBrush(kRed)), 2) << "view " << view;
        EXPECT_EQ(Count(lines, "Polygon", SolidBrush(kRedSide)), 0) << "view " << view;
        DestroyWindow(chart_);
    }
}

TEST_F(ProjectedChartTest, OneSeriesWithVariedColoursCyclesThroughTheTwelveColours) {
    constexpr COLORREF kColours[12] = {gdi::Rgb(255, 0, 0),   gdi::Rgb(0, 255, 0),   gdi::Rgb(0, 0, 255),
                                       gdi::Rgb(255, 255, 0), gdi::Rgb(255, 0, 255), gdi::Rgb(0, 255, 255),
                                       gdi::Rgb(128, 0, 0),   gdi::Rgb(0, 128, 0),   gdi::Rgb(0, 0, 128),
                                       gdi::Rgb(128, 128, 0), gdi::Rgb(128, 0, 128), gdi::Rgb(0, 128, 128)};
    MakeProjected(5, 1, 14, 14);
    State().VaryColors = 1;
    const auto steps = Steps(DataRecorded());
    std::vector<std::string> tops, expected;
    for (const std::string& step : steps)
        if (step.find("brush=") != std::string::npos) tops.push_back(step.substr(step.find("brush=")));
    for (int c = 0; c < 14; ++c) expected.push_back(SolidBrush(kColours[c % 12]));
    std::vector<std::string> firsts;
    for (std::size_t i = 0; i < tops.size(); i += 3) firsts.push_back(tops[i]);
    EXPECT_EQ(firsts, expected);
}

}  // namespace
}  // namespace controls::testing
