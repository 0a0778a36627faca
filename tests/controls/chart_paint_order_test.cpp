// One paint's order on the recording surface, the background paths, and the series colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/gdi/objects.h"
#include "tests/controls/chart_paint_fixture.h"

namespace controls::testing {
namespace {

using namespace platform::ui;
namespace gdi = platform::gdi;

// The steps of a listing, told apart by what each draws: the background fill, the plot panel's
// frame (the legend's frame belongs to the legend), the axis lines and labels, the clip, the data
// (shapes, and whatever is drawn inside the plot's clip) with the window origin in force ("data org=x,y"), the legend's swatches and series names, and
// the title.
constexpr const char* kTitle = "Chart title";

void SetTitle(HWND chart) {
    char title[] = "Chart title";
    SendMessage(chart, CHM_SETTITLE, 0, reinterpret_cast<LPARAM>(title));
}

std::string DataStep(const std::string& line) {
    int lx = 0, ly = 0, dx = 0, dy = 0;
    const std::size_t l = line.find(" L["), d = line.find(" D[");
    if (l == std::string::npos || d == std::string::npos) return "data";
    std::sscanf(line.c_str() + l, " L[%d,%d", &lx, &ly);
    std::sscanf(line.c_str() + d, " D[%d,%d", &dx, &dy);
    return "data org=" + std::to_string(lx - dx) + "," + std::to_string(ly - dy);
}

std::vector<std::string> Steps(const std::vector<std::string>& lines) {
    std::vector<std::string> steps;
    for (const std::string& line : lines) {
        std::string step;
        const bool text = line.rfind("TextOut", 0) == 0;
        if (line.rfind("FillRect", 0) == 0) step = "background";
        else if (text && line.find(std::string("\"") + kTitle + "\"") != std::string::npos) step = "title";
        else if (text && (line.find("\"North\"") != std::string::npos || line.find("\"South\"") != std::string::npos ||
                          line.find("\"East\"") != std::string::npos)) step = "legend";
        else if (line.rfind("Rectangle", 0) == 0) step = "legend";
        else if (!text && line.find(" clip=(") != std::string::npos) step = DataStep(line);
        else if (line.rfind("LineTo", 0) == 0 && line.find("bk=opaque") != std::string::npos) step = "frame";
        else if (line.rfind("Polygon", 0) == 0 || line.rfind("Polyline", 0) == 0 || line.rfind("Pie", 0) == 0) step = DataStep(line);
        else if (line.rfind("Clip", 0) == 0) step = "clip";
        else if (text || line.rfind("LineTo", 0) == 0) step = "axes";
        if (!step.empty() && (steps.empty() || steps.back() != step)) steps.push_back(step);
    }
    // A frame just before the legend is the legend's own; a frame after the data belongs to the
    // axes of the projected types; a frame before them is the flat plot panel.
    std::vector<std::string> out;
    bool data_seen = false;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].rfind("data", 0) == 0) data_seen = true;
        if (steps[i] == "frame") {
            if (i + 1 < steps.size() && steps[i + 1] == "legend") continue;
            steps[i] = data_seen ? "axes" : "panel";
        }
        if (out.empty() || out.back() != steps[i]) out.push_back(steps[i]);
    }
    return out;
}

TEST_F(ChartPaintTest, FlatPaintOrder) {
    ChartDefinition d = PaintDefinition(25);
    d.ValueAxis.Origin = ChartNumber::FromInt(20);
    MakeChart(d, 400, 300);
    UseRecordingMetrics();
    SetTitle(chart_);
    const auto lines = PaintRecorded();
    // The data are drawn with the window origin moved up by the value-axis origin: 20 x 4.4
    // (the title takes the top of the window).
    EXPECT_EQ(Steps(lines), (std::vector<std::string>{"background", "panel", "axes", "clip", "data org=0,-88",
                                                      "legend", "title"}));
    // The clip keeps the plot: from OriginX + 1 to the tenth slot's end (47 + 10 x 28), from the
    // top of the value axis + 1 down to the base line.
    const auto clips = LinesStarting(lines, "Clip (");
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips.back(), "Clip (48,53,328,273)/1");
    // The clip is gone again when the legend and the title are drawn.
    const auto legend = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("\"North\"") != std::string::npos; });
    ASSERT_NE(legend, lines.end());
    EXPECT_EQ(legend->find("clip="), std::string::npos);
}

TEST_F(ChartPaintTest, ProjectedPaintOrderAndTheLegendsThatAreLeftOut) {
    MakeChart(5, 400, 300);
    UseRecordingMetrics();
    SetTitle(chart_);
    EXPECT_EQ(Steps(PaintRecorded()), (std::vector<std::string>{"background", "data org=0,0", "axes", "legend", "title"}));
    State().Definition.Styles |= CHF_NOTITLE;
    EXPECT_EQ(Steps(PaintRecorded()), (std::vector<std::string>{"background", "data org=0,0", "axes", "legend"}));
    DestroyWindow(chart_);

    // Type 39 and a single series with VaryColors draw no legend.
    MakeChart(39, 400, 300);
    UseRecordingMetrics();
    SetTitle(chart_);
    EXPECT_EQ(Steps(PaintRecorded()), (std::vector<std::string>{"background", "panel", "axes", "clip", "data org=0,0", "title"}));
    DestroyWindow(chart_);
    ChartDefinition one = PaintDefinition(26, 1);
    MakeChart(one, 400, 300);
    UseRecordingMetrics();
    SetTitle(chart_);
    State().VaryColors = 1;
    EXPECT_EQ(Steps(PaintRecorded()), (std::vector<std::string>{"background", "panel", "axes", "clip", "data org=0,0", "title"}));
}

TEST_F(ChartPaintTest, BackgroundOnlyPaths) {
    MakeChart(25, 400, 300);
    UseRecordingMetrics();
    SetTitle(chart_);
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
    SetTitle(chart_);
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
    ChartDefinition d = PaintDefinition(26, 0);
    MakeChart(d, 400, 300);
    UseRecordingMetrics();
    SetTitle(chart_);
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
