// The framed areas of a chart: the flat plot panel and its zero line, the legend's side, samples
// and boxes, panels by their border flags, the title panel, and the colours of the 3-D frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "controls/chart_drawers.h"
#include "platform/gdi/image_surface.h"
#include "platform/gdi/objects.h"
#include "tests/controls/chart_paint_fixture.h"

namespace controls::testing {
namespace {

using namespace platform::ui;
namespace gdi = platform::gdi;

std::array<int, 4> Numbers(const std::string& line) {
    std::array<int, 4> n{};
    std::sscanf(line.c_str() + line.find("L["), "L[%d,%d %d,%d", &n[0], &n[1], &n[2], &n[3]);
    return n;
}

class ChartPanelTest : public ChartPaintTest {
protected:
    // One call on a recording surface of the window's size after the layout, with the frame pen
    // and the label font selected as the paint selects them.
    template <typename F>
    std::vector<std::string> Recorded(F&& call) {
        Layout();
        gdi::RecordingSurface surface(width_, height_);
        HDC dc = &surface.BeginPaint();
        dc->Select(State().FramePen);
        const gdi::Font font = gdi::CreateFontIndirect(State().LabelFont);
        const gdi::Font old = dc->Select(font);
        surface.Clear();
        call(dc);
        dc->Select(old);
        gdi::DeleteObject(font);
        surface.EndPaint();
        return surface.Lines();
    }
};

TEST_F(ChartPanelTest, ANegativeValueOriginDrawsTheZeroLine) {
    for (const int origin : {-50, 0}) {
        ChartDefinition d = PaintDefinition(25);
        d.ValueAxis.Origin = ChartNumber::FromInt(origin);
        d.ValueAxis.Count = 10;
        MakeChart(d, 480, 360);
        UseRecordingMetrics();
        const auto lines = Recorded([&](HDC dc) { DrawFlatPlotPanel(chart_, dc, State()); });
        const ChartState& s = State();
        const int right = s.OriginX + 10 * (s.BarWidth + s.BarGap);
        const int y = s.OriginY + TruncToInt(origin * s.ValueScale);
        // The thin frame of the plot, then the zero line across it.
        std::vector<std::string> expected = {
            "LineTo L[" + std::to_string(s.OriginX) + "," + std::to_string(s.OriginY - 10 * s.CellHeight) + " " + std::to_string(right) + ","};
        const auto line_tos = LinesStarting(lines, "LineTo");
        ASSERT_EQ(line_tos.size(), origin < 0 ? 5u : 4u) << "origin " << origin;
        EXPECT_EQ(line_tos[0].rfind(expected[0], 0), 0u) << line_tos[0];
        if (origin < 0) {
            const std::string zero = "LineTo L[" + std::to_string(s.OriginX) + "," + std::to_string(y) + " " +
                                     std::to_string(right) + "," + std::to_string(y) + "]";
            EXPECT_EQ(line_tos[4].rfind(zero, 0), 0u) << line_tos[4];
        }
        DestroyWindow(chart_);
    }
}

TEST_F(ChartPanelTest, TheAutomaticLegendSide) {
    struct Case {
        int type, view;
        bool left;
    };
    const Case cases[] = {{5, 0, true},  {5, 1, true},  {5, 7, true},   {5, 3, false},  {5, 6, false},
                          {1, 2, true},  {8, 4, false}, {11, 0, false}, {10, 0, false}, {25, 0, false}};
    for (const Case& c : cases) {
        ChartDefinition d = PaintDefinition(c.type);
        MakeChart(d, 480, 360);
        UseRecordingMetrics();
        State().ViewPosition = c.view;
        const auto lines = Recorded([&](HDC dc) { DrawChartLegend(chart_, dc, State()); });
        const auto boxes = LinesStarting(lines, "Rectangle");
        ASSERT_EQ(boxes.size(), 3u) << "type " << c.type;
        // The first box stands 5 pixels into the panel, which stands 5 into the window on the left.
        EXPECT_EQ(Numbers(boxes[0])[0] == 10, c.left) << "type " << c.type << " view " << c.view << ": " << boxes[0];
        DestroyWindow(chart_);
    }
}

TEST_F(ChartPanelTest, LineChartLegendsShowLineSamplesAndBarLegendsBoxes) {
    MakeChart(30, 480, 360);
    UseRecordingMetrics();
    auto lines = Recorded([&](HDC dc) { DrawChartLegend(chart_, dc, State()); });
    const auto samples = LinesStarting(lines, "LineTo");
    // Four frame lines, then one 38-pixel sample per series in its 2-pixel line pen.
    ASSERT_EQ(samples.size(), 7u);
    for (int i = 0; i < 3; ++i) {
        const auto n = Numbers(samples[static_cast<std::size_t>(4 + i)]);
        EXPECT_EQ(n[2] - n[0], 38);
        EXPECT_EQ(n[1], n[3]);
    }
    EXPECT_NE(samples[4].find(SolidPen(gdi::Rgb(255, 0, 0), 2)), std::string::npos) << samples[4];
    EXPECT_TRUE(LinesStarting(lines, "Rectangle").empty());
    const auto texts = LinesStarting(lines, "TextOut");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(Numbers(texts[0] + " 0,0")[0], Numbers(samples[4])[0] + 48);
    DestroyWindow(chart_);

    MakeChart(25, 480, 360);
    UseRecordingMetrics();
    lines = Recorded([&](HDC dc) { DrawChartLegend(chart_, dc, State()); });
    const auto boxes = LinesStarting(lines, "Rectangle");
    ASSERT_EQ(boxes.size(), 3u);
    // A box 5 wide and one line (13) high per series, 1.25 lines apart, filled with the front brush.
    const auto first = Numbers(boxes[0]), second = Numbers(boxes[1]);
    EXPECT_EQ(first[2] - first[0], 5);
    EXPECT_EQ(first[3] - first[1], 13);
    EXPECT_EQ(second[1] - first[1], 16);
    EXPECT_NE(boxes[1].find(SolidBrush(gdi::Rgb(0, 255, 0))), std::string::npos);
    EXPECT_TRUE(LinesStarting(lines, "TextOut")[0].find("\"North\"") != std::string::npos);
}

TEST_F(ChartPanelTest, PanelsByTheirBorderFlags) {
    gdi::RecordingSurface surface(200, 100);
    HDC dc = &surface.BeginPaint();
    const auto fill = gdi::Brush::From(gdi::GetStockObject(gdi::WHITE_BRUSH));
    const auto shadow = gdi::Brush::From(gdi::GetStockObject(gdi::LTGRAY_BRUSH));
    const RECT rect{10, 10, 60, 40};
    struct Case {
        int flags;
        bool fill;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {0, true, {}},
        {1, false, {"LineTo", "LineTo", "LineTo", "LineTo"}},
        {9, false, {"LineTo", "LineTo", "LineTo", "LineTo"}},
        {9, true, {"FillRect L[15,15 65,45]", "FillRect L[10,10 60,40]", "LineTo", "LineTo", "LineTo", "LineTo"}},
        {8, true, {"FillRect L[15,15 65,45]", "FillRect L[10,10 60,40]"}},
        {2, false, {"LineTo", "LineTo", "LineTo", "LineTo", "LineTo", "LineTo", "LineTo", "LineTo"}},
    };
    for (const Case& c : cases) {
        surface.Clear();
        EXPECT_EQ(DrawChartPanel(dc, c.flags, c.fill, fill, shadow, &rect), 1);
        std::vector<std::string> calls;
        for (const std::string& l : surface.Lines())
            calls.push_back(l.rfind("FillRect", 0) == 0 ? l.substr(0, l.find(']') + 1) : l.substr(0, l.find(' ')));
        EXPECT_EQ(calls, c.calls) << "flags " << c.flags << " fill " << c.fill;
    }
    EXPECT_EQ(DrawChartPanel(dc, 1, true, gdi::Brush(), shadow, &rect), 0);
    EXPECT_EQ(DrawChartPanel(dc, 1, true, fill, shadow, nullptr), 0);
    surface.EndPaint();
}

TEST_F(ChartPanelTest, TheTitlePanel) {
    MakeChart(25, 480, 360);
    UseRecordingMetrics();
    const RECT client{0, 0, 480, 360};
    const auto title = [&] { return Recorded([&](HDC dc) { DrawChartTitle(chart_, dc, State(), client); }); };
    State().TitleBorder = 1;
    EXPECT_TRUE(title().empty()) << "an empty title draws no panel";
    CopyChartText(State().ChartTitle.data(), "Traffic");
    State().TitleBorder = 0;
    auto lines = title();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"Traffic\""), std::string::npos);
    State().TitleBorder = 1;
    lines = title();
    ASSERT_EQ(lines.size(), 5u);
    // Seven characters of the recording font's label size (6) centred, 5 pixels of room each side.
    const int tw = 7 * 6, left = (480 - tw) / 2 - 5;
    EXPECT_EQ(lines[0].rfind("LineTo L[" + std::to_string(left) + ",5 " + std::to_string(left + tw + 10) + ",5]", 0), 0u) << lines[0];
}

TEST_F(ChartPanelTest, RaisedAndSunkenFramesInTheirFourColours) {
    constexpr COLORREF kLight = gdi::Rgb(192, 192, 192), kDark = gdi::Rgb(128, 128, 128);
    constexpr COLORREF kBlack = gdi::Rgb(0, 0, 0), kWhite = gdi::Rgb(255, 255, 255);
    for (const bool sunken : {false, true}) {
        gdi::ImageSurface image(40, 40);
        HDC dc = &image.BeginPaint();
        const gdi::Brush ground = gdi::CreateSolidBrush(gdi::Rgb(10, 20, 30));
        dc->FillRect({0, 0, 40, 40}, ground);
        gdi::DeleteObject(ground);
        const RECT rect{5, 5, 30, 30};
        EXPECT_EQ(DrawFrame3D(dc, &rect, sunken), 1);
        image.EndPaint();
        // Outer top and left, outer bottom and right, inner top and left, inner bottom and right.
        const COLORREF outer_tl = sunken ? kDark : kLight, outer_br = sunken ? kWhite : kBlack;
        const COLORREF inner_tl = sunken ? kBlack : kWhite, inner_br = sunken ? kLight : kDark;
        EXPECT_EQ(image.GetPixel(5, 17), outer_tl);
        EXPECT_EQ(image.GetPixel(17, 5), outer_tl);
        EXPECT_EQ(image.GetPixel(30, 17), outer_br);
        EXPECT_EQ(image.GetPixel(17, 30), outer_br);
        EXPECT_EQ(image.GetPixel(6, 17), inner_tl);
        EXPECT_EQ(image.GetPixel(17, 6), inner_tl);
        EXPECT_EQ(image.GetPixel(29, 17), inner_br);
        EXPECT_EQ(image.GetPixel(17, 29), inner_br);
        EXPECT_EQ(image.GetPixel(17, 17), gdi::Rgb(10, 20, 30)) << "the inside is left alone";
    }
}

}  // namespace
}  // namespace controls::testing
