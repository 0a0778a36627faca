// Pictures of every chart type as it paints, saved in the build tree
// (build/<preset>/artifacts/controls/types/) to be looked at, with the checks that hold for all
// of them: the data leave ink of the series colours inside the window.

#include <gtest/gtest.h>

#include <filesystem>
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
    s.GridMode = 4;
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
    // pens); the high-low types draw their first series in the outline pen.
    if (type >= 39 && type <= 41) {
        EXPECT_GT(CountColour(image, 480, 320, gdi::Rgb(0, 0, 0)), 500) << "type " << type;
        return;
    }
    EXPECT_GT(CountColour(image, 480, 320, gdi::Rgb(255, 0, 0)), 20) << "type " << type;
    EXPECT_GT(CountColour(image, 480, 320, gdi::Rgb(0, 255, 0)), 20) << "type " << type;
}

INSTANTIATE_TEST_SUITE_P(Types, ChartPictures,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                           32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43));

}  // namespace
}  // namespace controls::testing
