// One paint's order on the recording surface, the background paths, and the series colours.

#include <gtest/gtest.h>

#include "platform/gdi/objects.h"
#include "tests/controls/chart_paint_fixture.h"

namespace controls::testing {
namespace {

using namespace platform::ui;
namespace gdi = platform::gdi;

// Probes in the drawer table write a marker text where they are called, with the window origin
// in force.
void Mark(HDC dc, const char* name) {
    const gdi::Point org = dc->GetWindowOrg();
    dc->TextOut(0, 0, std::string(name) + " org=" + std::to_string(org.x) + "," + std::to_string(org.y));
}
void ProbePanel(HWND, HDC dc, ChartState&) { Mark(dc, "panel"); }
void ProbeLegend(HWND, HDC dc, ChartState&) { Mark(dc, "legend"); }
void ProbeTitle(HWND, HDC dc, ChartState&, const RECT&) { Mark(dc, "title"); }
void ProbeData(HWND, HDC dc, ChartState&, ChartScratch&) { Mark(dc, "data"); }
void ProbePie(HWND, HDC dc, ChartState&, const RECT&) { Mark(dc, "pie"); }

void InstallProbes() {
    ChartDrawers& t = ChartDrawerTable();
    t.flat_plot_panel = ProbePanel;
    t.legend = ProbeLegend;
    t.title = ProbeTitle;
    t.projected_areas = t.projected_stacked_areas = t.projected_bars = t.projected_stacked_bars = t.projected_ribbons =
        t.flat_bars = t.flat_lines = t.flat_areas = ProbeData;
    t.projected_pie = t.flat_pie = ProbePie;
}

// The steps of a listing: markers by name, axis lines and labels, clips, fills.
std::vector<std::string> Steps(const std::vector<std::string>& lines) {
    std::vector<std::string> steps;
    for (const std::string& line : lines) {
        std::string step;
        if (line.rfind("FillRect", 0) == 0) step = "background";
        else if (line.find("\"panel org") != std::string::npos) step = "panel";
        else if (line.find("\"legend org") != std::string::npos) step = "legend";
        else if (line.find("\"title org") != std::string::npos) step = "title";
        else if (line.find("\"data org") != std::string::npos) step = line.substr(line.find("\"data") + 1, line.rfind('"') - line.find("\"data") - 1);
        else if (line.find("\"pie org") != std::string::npos) step = "pie";
        else if (line.rfind("Clip", 0) == 0) step = "clip";
        else if (line.rfind("TextOut", 0) == 0 || line.rfind("LineTo", 0) == 0) step = "axes";
        if (!step.empty() && (steps.empty() || steps.back() != step)) steps.push_back(step);
    }
    return steps;
}

TEST_F(ChartPaintTest, FlatPaintOrder) {
    InstallProbes();
    ChartDefinition d = PaintDefinition(25);
    d.ValueAxis.Origin = ChartNumber::FromInt(20);
    MakeChart(d, 400, 300);
    UseRecordingMetrics();
    const auto lines = PaintRecorded();
    // The data are drawn with the window origin moved up by the value-axis origin: 20 x 5.1.
    EXPECT_EQ(Steps(lines), (std::vector<std::string>{"background", "panel", "axes", "clip", "data org=0,-102",
                                                      "legend", "title"}));
    // The clip keeps the plot: from OriginX + 1 to the tenth slot's end (47 + 10 x 28), from the
    // top of the value axis + 1 down to the base line.
    const auto clips = LinesStarting(lines, "Clip (");
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips.back(), "Clip (48,18,328,273)/1");
    // The clip is gone again when the legend and the title are drawn.
    EXPECT_EQ(LinesStarting(lines, "TextOut L[0,0] D[0,0] \"legend org=0,0\"").front().find("clip="), std::string::npos);
}

TEST_F(ChartPaintTest, ProjectedPaintOrderAndTheLegendsThatAreLeftOut) {
    InstallProbes();
    MakeChart(5, 400, 300);
    UseRecordingMetrics();
    EXPECT_EQ(Steps(PaintRecorded()), (std::vector<std::string>{"background", "data org=0,0", "axes", "legend", "title"}));
    State().Definition.Styles |= CHF_NOTITLE;
    EXPECT_EQ(Steps(PaintRecorded()), (std::vector<std::string>{"background", "data org=0,0", "axes", "legend"}));
    DestroyWindow(chart_);

    // Type 39 and a single series with VaryColors draw no legend.
    MakeChart(39, 400, 300);
    UseRecordingMetrics();
    EXPECT_EQ(Steps(PaintRecorded()), (std::vector<std::string>{"background", "panel", "axes", "clip", "data org=0,0", "title"}));
    DestroyWindow(chart_);
    ChartDefinition one = PaintDefinition(26, 1);
    MakeChart(one, 400, 300);
    UseRecordingMetrics();
    State().VaryColors = 1;
    EXPECT_EQ(Steps(PaintRecorded()), (std::vector<std::string>{"background", "panel", "axes", "clip", "data org=0,0", "title"}));
}

TEST_F(ChartPaintTest, BackgroundOnlyPaths) {
    InstallProbes();
    MakeChart(25, 400, 300);
    UseRecordingMetrics();
    // Redraw 0: the background only.
    State().Redraw = 0;
    EXPECT_EQ(Steps(PaintRecorded()), std::vector<std::string>{"background"});
    State().Redraw = 1;
    // The host paints the background: the callback gets the device context and the client
    // rectangle as MAKELONG(left, top) and MAKELONG(width, height).
    State().OwnerBackground = 1;
    CallbackCalls().clear();
    platform::gdi::RecordingSurface surface(400, 300);
    HDC dc = &surface.BeginPaint();
    PaintChart(chart_, dc, State());
    ASSERT_EQ(CallbackCount(CHC_PAINTBKGND), 1);
    for (const CallbackCall& c : CallbackCalls())
        if (c.code == CHC_PAINTBKGND) {
            EXPECT_EQ(c.key, reinterpret_cast<std::intptr_t>(dc));
            EXPECT_EQ(c.data, static_cast<std::intptr_t>(MAKELONG(0, 0)));
            EXPECT_EQ(c.size, static_cast<std::intptr_t>(MAKELONG(400, 300)));
        }
    EXPECT_TRUE(LinesStarting(surface.Lines(), "FillRect").empty());
    surface.EndPaint();
    State().OwnerBackground = 0;
    // Too small for two pixels per row: the layout leaves the background only.
    DestroyWindow(chart_);
    MakeChart(25, 15, 40);
    UseRecordingMetrics();
    EXPECT_EQ(Steps(PaintRecorded()), std::vector<std::string>{"background"});
    EXPECT_EQ(State().Degradation, 3);
    DestroyWindow(chart_);
    // Sizing that finds no cells (type 9 without series) leaves the background only.
    ChartDefinition none = PaintDefinition(9, 0);
    MakeChart(none, 400, 300);
    State().Degradation = 0;
    EXPECT_EQ(Steps(PaintRecorded()), std::vector<std::string>{"background"});
    EXPECT_EQ(State().Degradation, 3);
}

TEST_F(ChartPaintTest, ClusteredBarsWithoutSeriesEndThePaintAfterTheClip) {
    InstallProbes();
    ChartDefinition d = PaintDefinition(26, 0);
    MakeChart(d, 400, 300);
    UseRecordingMetrics();
    State().Degradation = 0;
    const auto steps = Steps(PaintRecorded());
    EXPECT_EQ(steps.back(), "clip");
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "legend"), 0);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "title"), 0);
}

TEST_F(ChartPaintTest, DefaultSeriesColoursBrushesAndPens) {
    MakeChart(5, 400, 300);
    ChartState& s = State();
    ASSERT_EQ(s.StyleCount(), 12);
    struct Expect {
        int series;
        COLORREF front, side, top;
    };
    const Expect expected[] = {
        {0, gdi::Rgb(255, 0, 0), gdi::Rgb(255, 192, 0), gdi::Rgb(255, 128, 0)},
        {1, gdi::Rgb(0, 255, 0), gdi::Rgb(192, 255, 0), gdi::Rgb(128, 255, 0)},
        {2, gdi::Rgb(0, 0, 255), gdi::Rgb(192, 0, 255), gdi::Rgb(128, 0, 255)},
        {3, gdi::Rgb(255, 255, 0), gdi::Rgb(255, 255, 192), gdi::Rgb(255, 255, 128)},
        {4, gdi::Rgb(255, 0, 255), gdi::Rgb(255, 192, 255), gdi::Rgb(255, 128, 255)},
        {11, gdi::Rgb(0, 128, 128), gdi::Rgb(192, 128, 128), gdi::Rgb(128, 128, 128)},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.series);
        const SeriesStyle& st = s.SeriesStyles[static_cast<std::size_t>(e.series)];
        EXPECT_EQ(st.FrontColor, e.front);
        EXPECT_EQ(st.SideColor, e.side);
        EXPECT_EQ(st.TopColor, e.top);
        gdi::BrushInfo brush;
        ASSERT_TRUE(gdi::GetBrushInfo(st.SideBrush, &brush));
        EXPECT_EQ(brush.style, gdi::BS_SOLID);
        EXPECT_EQ(brush.colour, e.side);
        gdi::PenInfo pen;
        ASSERT_TRUE(gdi::GetPenInfo(st.LinePen, &pen));
        EXPECT_EQ(pen.style, gdi::PS_SOLID);
        EXPECT_EQ(pen.width, 2);
        EXPECT_EQ(pen.colour, e.front);
    }
    DestroyWindow(chart_);
    // Series 12 and 13 repeat the colours of 0 and 1.
    MakeChart(PaintDefinition(5, 14), 400, 300);
    EXPECT_EQ(State().SeriesStyles[12].FrontColor, State().SeriesStyles[0].FrontColor);
    EXPECT_EQ(State().SeriesStyles[13].TopColor, State().SeriesStyles[1].TopColor);
}

TEST_F(ChartPaintTest, PatternsGiveHollowAndTheSixHatches) {
    MakeChart(5, 400, 300);
    const int hatches[] = {gdi::HS_HORIZONTAL, gdi::HS_VERTICAL, gdi::HS_BDIAGONAL, gdi::HS_FDIAGONAL, gdi::HS_CROSS, gdi::HS_DIAGCROSS};
    for (int pattern = 0; pattern <= 7; ++pattern) {
        SCOPED_TRACE(pattern);
        ASSERT_EQ(Send(CHM_SETSERIESPATTERN, 1, pattern), 0);
        const SeriesStyle& st = State().SeriesStyles[1];
        gdi::BrushInfo brush;
        ASSERT_TRUE(gdi::GetBrushInfo(st.TopBrush, &brush));
        if (pattern == 0) {
            EXPECT_EQ(brush.style, gdi::BS_SOLID);
        } else if (pattern == 1) {
            EXPECT_EQ(st.FrontBrush, gdi::Brush::From(gdi::GetStockObject(gdi::NULL_BRUSH)));
        } else {
            EXPECT_EQ(brush.style, gdi::BS_HATCHED);
            EXPECT_EQ(brush.hatch, hatches[pattern - 2]);
            EXPECT_EQ(brush.colour, gdi::Rgb(128, 255, 0));
        }
    }
}

}  // namespace
}  // namespace controls::testing
