// Pictures of every chart type as it paints, saved in the build tree
// (build/<preset>/artifacts/controls/types/) to be looked at, with the checks that hold for all
// of them: the data leave ink of the series colours inside the window.

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "platform/gdi/image_surface.h"
#include "tests/controls/chart_paint_fixture.h"

namespace controls::testing {
namespace {

namespace gdi = platform::gdi;

int CountColour(const gdi::ImageSurface& image, int width, int height, COLORREF colour) {
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) count += image.GetPixel(x, y) == colour;
    return count;
}

class ChartPictures : public ChartPaintTest, public ::testing::WithParamInterface<int> {};

TEST_P(ChartPictures, EveryTypeDrawsItsSeries) {
    const int type = GetParam();
    ChartDefinition d = PaintDefinition(type, type == 40 || type == 41 ? 4 : 3);
    if (type == 9 || type == 32) d.CategoryAxis.Step = ChartNumber::FromInt(1);
    MakeChart(d, 480, 320);
    ChartState& s = State();
    // The high-low lines stand on the category ticks, where the category grid would hide them:
    // those types are shown with the value grid only.
    const bool high_low = type >= 39 && type <= 41;
    s.GridMode = high_low ? 2 : 4;
    CopyChartText(s.ChartTitle.data(), ("Type " + std::to_string(type)).c_str());
    if (type == 10 || type == 38) s.PieLabels = 3;
    if (type == 10 || type == 38) s.Exploded[0] = 3;
    gdi::ImageSurface image(480, 320);
    PaintChart(chart_, &image.BeginPaint(), s);
    image.EndPaint();
    const std::string dir = ChartArtifactDir() + "/types";
    std::filesystem::create_directories(dir);
    ASSERT_EQ(image.WritePng(dir + "/type_" + std::to_string(type) + ".png"), platform::fs::Error::kSuccess);
    // Series 0 is red and series 1 green in every type (the line types draw them in 2-pixel
    // pens). The high-low types draw the lines from series 0 to 1 and 1 to 2 of every row in the
    // outline pen: their pixels, off the value grid's lines, are black.
    if (high_low) {
        int inked = 0, pixels = 0;
        for (int r = 0; r < 10; ++r) {
            const int x = s.OriginX + r * s.BarWidth;
            const int low = s.OriginY - TruncToInt(values(r, 0) * s.ValueScale);
            const int high = s.OriginY - TruncToInt(values(r, 2) * s.ValueScale);
            for (int y = high + 1; y < low; ++y) {
                if ((s.OriginY - y) % s.CellHeight == 0) continue;  // a value grid line
                ++pixels;
                inked += image.GetPixel(x, y) == gdi::Rgb(0, 0, 0);
            }
        }
        ASSERT_GT(pixels, 200) << "type " << type;
        EXPECT_GE(inked, pixels * 9 / 10) << "type " << type << ": the high-low lines";
        return;
    }
    EXPECT_GT(CountColour(image, 480, 320, gdi::Rgb(255, 0, 0)), 20) << "type " << type;
    EXPECT_GT(CountColour(image, 480, 320, gdi::Rgb(0, 255, 0)), 20) << "type " << type;
}

INSTANTIATE_TEST_SUITE_P(Types, ChartPictures,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                           32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43));

// Every type as the small chart of the console's bar shows it, 140 x 150 in the console's dress,
// saved in artifacts/controls/small/ to be looked at: the data still show, and what the window
// has no room for is left out rather than drawn over other texts.
class SmallChartPictures : public ChartPaintTest, public ::testing::WithParamInterface<int> {};

TEST_P(SmallChartPictures, TheBarsSmallChartOfEveryTypeShowsItsData) {
    const int type = GetParam();
    MakeDressedChart(type, 140, 150, true);
    gdi::ImageSurface image(140, 150);
    PaintChart(chart_, &image.BeginPaint(), State());
    image.EndPaint();
    const std::string dir = ChartArtifactDir() + "/small";
    std::filesystem::create_directories(dir);
    ASSERT_EQ(image.WritePng(dir + "/type_" + std::to_string(type) + ".png"), platform::fs::Error::kSuccess);
    // The data drawer of the same paint, alone on white, inks the picture (at this size the
    // clustered bars are no wider than their outlines).
    const auto data = DataImage();
    EXPECT_LT(CountColour(*data, 140, 150, gdi::Rgb(255, 255, 255)), 140 * 150 - 100) << "type " << type;
}

INSTANTIATE_TEST_SUITE_P(Types, SmallChartPictures,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                           32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43));

// Every type painted over random data, sizes, views and settings: extreme values, one series,
// one row, exploded and stepped pies, filled and framed panels. The sanitizers watch the
// arithmetic of the drawers; the paint must end with its selections and save levels undone.
TEST_F(ChartPaintTest, RandomChartsPaintWithoutFault) {
    std::mt19937 rng(661217);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    const int kTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                          32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43};
    const std::int32_t kExtremes[] = {0, 1, -1, 7, -250, 100000, std::numeric_limits<std::int32_t>::max(),
                                      std::numeric_limits<std::int32_t>::min()};
    for (int round = 0; round < 100; ++round) {
        const int type = kTypes[pick(0, 34)];
        ChartDefinition d = PaintDefinition(type, pick(1, 5));
        d.ValueAxis.Origin = ChartNumber::FromInt(pick(-2, 2) * 10);
        const bool extreme = pick(0, 3) == 0;
        values = [&, extreme](int, int) { return extreme ? kExtremes[pick(0, 7)] : pick(-40, 60); };
        MakeChart(d, pick(40, 500), pick(40, 400), pick(1, 12));
        ChartState& s = State();
        s.ViewPosition = pick(0, 7);
        s.Projection = pick(1, 2);
        s.GridMode = pick(1, 4);
        s.PlotBorder = pick(0, 15);
        s.LegendBorder = pick(0, 15);
        s.TitleBorder = pick(0, 15);
        s.LegendPosition = pick(0, 3);
        if (pick(0, 1) != 0) s.Definition.Styles |= CHF_FILLPANELS;
        if (pick(0, 1) != 0) s.Definition.Styles |= CHF_DEPTHLEGEND;
        s.VaryColors = pick(0, 1);
        s.Marker = pick(0, 2);
        s.PieStyle = pick(0, 1);
        s.PieLabels = pick(0, 3);
        s.HasNoData = pick(0, 1);
        for (std::int32_t& e : s.Exploded) e = pick(0, 1) * 3;
        CopyChartText(s.ChartTitle.data(), pick(0, 1) != 0 ? "Title" : "");
        platform::gdi::RecordingSurface surface(width_, height_);
        HDC dc = &surface.BeginPaint();
        const auto pen = dc->CurrentPen();
        const auto brush = dc->CurrentBrush();
        PaintChart(chart_, dc, s);
        EXPECT_EQ(dc->CurrentPen(), pen) << "type " << type;
        EXPECT_EQ(dc->CurrentBrush(), brush) << "type " << type;
        EXPECT_EQ(dc->SaveDC(), 1) << "type " << type << ": no save level left";
        surface.EndPaint();
        DestroyWindow(chart_);
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
}  // namespace controls::testing
