// Pictures of chart data without text, byte for byte: the data drawer of a paint drawn alone on
// a white image against a picture drawn here shape by shape from the chart's formulas (corners,
// stacking, walls, projection, slices) with the layout of the same paint. Both are kept in
// build/<preset>/artifacts/controls/exact/ to be looked at.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/gdi/image_surface.h"
#include "platform/gdi/objects.h"
#include "tests/controls/chart_paint_fixture.h"

namespace controls::testing {
namespace {

using namespace platform::ui;
namespace gdi = platform::gdi;

constexpr COLORREF kColours[3] = {gdi::Rgb(255, 0, 0), gdi::Rgb(0, 255, 0), gdi::Rgb(0, 0, 255)};
constexpr COLORREF kSides[3] = {gdi::Rgb(255, 192, 0), gdi::Rgb(192, 255, 0), gdi::Rgb(192, 0, 255)};
constexpr COLORREF kTops[3] = {gdi::Rgb(255, 128, 0), gdi::Rgb(128, 255, 0), gdi::Rgb(128, 0, 255)};

// The expected picture: a white image with a black pen, a device context of its own and
// brushes made as they are needed.
class Expected {
public:
    Expected(int width, int height) : image_(width, height) {
        dc_ = &image_.BeginPaint();
        dc_->FillRect({0, 0, width, height}, gdi::Brush::From(gdi::GetStockObject(gdi::WHITE_BRUSH)));
        dc_->SetPolyFillMode(gdi::WINDING);
        dc_->Select(gdi::Pen::From(gdi::GetStockObject(gdi::BLACK_PEN)));
        dc_->Select(gdi::Brush::From(gdi::GetStockObject(gdi::NULL_BRUSH)));
    }
    ~Expected() {
        image();
        for (gdi::Brush b : brushes_) gdi::DeleteObject(b);
    }
    HDC dc() { return dc_; }
    gdi::Brush Brush(COLORREF colour) {
        brushes_.push_back(gdi::CreateSolidBrush(colour));
        return brushes_.back();
    }
    void Polygon(std::initializer_list<gdi::Point> points, COLORREF fill) {
        const gdi::Brush old = dc_->Select(Brush(fill));
        dc_->Polygon(std::vector<gdi::Point>(points));
        dc_->Select(old);
    }
    void Line(gdi::Point a, gdi::Point b) {
        dc_->MoveTo(a.x, a.y);
        dc_->LineTo(b.x, b.y);
    }
    // The picture, once everything is drawn.
    gdi::ImageSurface& image() {
        if (dc_ != nullptr) {
            dc_->Select(gdi::Brush::From(gdi::GetStockObject(gdi::NULL_BRUSH)));
            image_.EndPaint();
            dc_ = nullptr;
        }
        return image_;
    }

private:
    gdi::ImageSurface image_;
    HDC dc_;
    std::vector<gdi::Brush> brushes_;
};

class ExactPictureTest : public ChartPaintTest {
protected:
    void Compare(const gdi::ImageSurface& drawn, gdi::ImageSurface& expected, const std::string& name) {
        const std::string dir = ChartArtifactDir() + "/exact";
        std::filesystem::create_directories(dir);
        EXPECT_EQ(drawn.WritePng(dir + "/" + name + ".png"), platform::fs::Error::kSuccess);
        EXPECT_EQ(expected.WritePng(dir + "/" + name + "_expected.png"), platform::fs::Error::kSuccess);
        gdi::Rect a{0, 0, width_, height_}, b = a;
        const auto got = drawn.CopyRgb(&a), want = expected.CopyRgb(&b);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i) differing += got[i] != want[i];
        EXPECT_EQ(got.size(), want.size());
        EXPECT_EQ(differing, 0u) << name << ": compare " << name << ".png with " << name << "_expected.png";
        int inked = 0;
        for (std::uint8_t byte : want) inked += byte != 255;
        EXPECT_GT(inked, 1000) << "the expected picture shows the data";
    }
};

TEST_F(ExactPictureTest, ClusteredFlatBars) {
    values = [](int r, int s) { return 10 + 10 * r + 15 * s; };
    MakeChart(PaintDefinition(26, 2), 320, 240, 3);
    const auto drawn = DataImage();
    const ChartState& s = State();
    Expected want(320, 240);
    // Sub-slot F = W / n; bar s of row r from r (F n + G) + s F, F wide, up from the base.
    const int f = s.BarWidth / 2, g = s.BarGap;
    for (int series = 0; series < 2; ++series)
        for (int r = 0; r < 3; ++r) {
            const int left = s.OriginX + r * (f * 2 + g) + series * f, right = left + f;
            const int top = s.OriginY - TruncToInt(s.ValueScale * values(r, series));
            want.Polygon({{left, top}, {right, top}, {right, s.OriginY}, {left, s.OriginY}}, kColours[series]);
        }
    Compare(*drawn, want.image(), "flat_bars_clustered");
}

TEST_F(ExactPictureTest, StackedFlatAreas) {
    values = [](int r, int s) { return r % 2 == 0 ? 10 + 5 * s : 25 - 10 * s; };
    MakeChart(PaintDefinition(20, 2), 320, 240, 4);
    const auto drawn = DataImage();
    const ChartState& s = State();
    Expected want(320, 240);
    // Cells from row r to r + 1, W apart; each series stands on the one before; the bands are
    // filled without outline, then outlined along their tops, bases and two ends.
    const int w = s.BarWidth;
    int base[4] = {0, 0, 0, 0};
    for (int series = 0; series < 2; ++series) {
        int top[4];
        for (int r = 0; r < 4; ++r) top[r] = base[r] + TruncToInt(s.ValueScale * values(r, series));
        for (int r = 0; r < 3; ++r) {
            const int xl = s.OriginX + w * r, xr = xl + w;
            const gdi::Point p0{xl, s.OriginY - top[r]}, p1{xr, s.OriginY - top[r + 1]}, p2{xr, s.OriginY - base[r + 1]},
                p3{xl, s.OriginY - base[r]};
            const gdi::Pen pen = want.dc()->Select(gdi::Pen::From(gdi::GetStockObject(gdi::NULL_PEN)));
            want.Polygon({p0, p1, p2, p3}, kColours[series]);
            want.dc()->Select(pen);
            want.Line(p0, p1);
            want.Line(p3, p2);
            if (r == 0) want.Line(p0, p3);
            if (r == 2) want.Line(p1, p2);
        }
        std::copy(top, top + 4, base);
    }
    Compare(*drawn, want.image(), "flat_areas_stacked");
}

TEST_F(ExactPictureTest, ConsoleBarsWithWallsAndGrid) {
    // The console's chart in small: bars seen from 315 degrees in parallel projection, the wall
    // grid and the floor grid (grid mode 4), two series of two rows in two categories.
    values = [](int r, int s) { return 15 + 10 * r + 10 * s; };
    ChartDefinition d = PaintDefinition(5, 2);
    d.CategoryAxis.Count = 2;
    MakeChart(d, 360, 300, 2);
    ChartState& s = State();
    s.GridMode = 4;
    s.ViewPosition = 7;
    const auto drawn = DataImage();
    Expected want(360, 300);
    SetViewMatrix(0, 7);
    const auto at = [&](WorldPoint p) { return ProjectTurned(s, TurnPoint(p)); };
    const int pitch = s.BarWidth + s.BarGap, wd = 2 * pitch, slot = s.CellDepth + s.DepthGap, dp = 2 * slot;
    const int h = s.CellHeight * 5;
    const auto line = [&](WorldPoint a, WorldPoint b) { want.Line(at(a), at(b)); };
    // Back wall with its grid, then the left wall with its grid (the floor only with filled panels).
    want.dc()->Polygon(std::vector<gdi::Point>{at({0, 0, 0}), at({0, h, 0}), at({wd, h, 0}), at({wd, 0, 0})});
    for (int i = 1; i < 5; ++i) line({0, i * s.CellHeight, 0}, {wd, i * s.CellHeight, 0});
    want.dc()->Polygon(std::vector<gdi::Point>{at({0, 0, 0}), at({0, 0, dp}), at({0, h, dp}), at({0, h, 0})});
    for (int i = 1; i < 5; ++i) line({0, i * s.CellHeight, 0}, {0, i * s.CellHeight, dp});
    // Each cell from the first: its top, near and right faces, then the floor lines after it:
    // its depth line and, in view 7, its front line.
    for (int cell = 0; cell < 4; ++cell) {
        const int series = cell / 2, r = cell % 2;
        const int xl = s.BarGap / 2 + pitch * r, xr = (r + 1) * pitch - s.BarGap / 2;
        const int y = TruncToInt(s.ValueScale * values(r, series)), far_z = series * slot, near_z = far_z + s.CellDepth;
        const WorldPoint c[8] = {{xl, y, near_z}, {xr, y, near_z}, {xr, y, far_z}, {xl, y, far_z},
                                 {xl, 0, near_z}, {xr, 0, near_z}, {xr, 0, far_z}, {xl, 0, far_z}};
        want.Polygon({at(c[0]), at(c[1]), at(c[2]), at(c[3])}, kColours[series]);
        want.Polygon({at(c[0]), at(c[1]), at(c[5]), at(c[4])}, kSides[series]);
        want.Polygon({at(c[1]), at(c[2]), at(c[6]), at(c[5])}, kTops[series]);
        const int left = r * pitch;
        line({left + pitch, 0, series * slot}, {left + pitch, 0, (series + 1) * slot});
        line({left, 0, (series + 1) * slot}, {left + pitch, 0, (series + 1) * slot});
    }
    // The front and right floor edges.
    line({0, 0, dp}, {wd, 0, dp});
    line({wd, 0, 0}, {wd, 0, dp});
    Compare(*drawn, want.image(), "console_bars_walls_grid");
}

TEST_F(ExactPictureTest, FlatPieWithAnExplodedSlice) {
    values = [](int, int s) { return s == 2 ? 2 : 1; };
    MakeChart(PaintDefinition(38, 3), 320, 240, 2);
    State().Exploded[0] = 3;
    const auto drawn = DataImage();
    const ChartState& s = State();
    Expected want(320, 240);
    const ChartDefinition& d = s.Definition;
    const int cx = s.OriginX + d.CategoryAxis.Count * s.CellWidth / 2, cy = s.OriginY - d.ValueAxis.Count * s.CellHeight / 2;
    const int r = std::min(d.CategoryAxis.Count * s.CellWidth, d.ValueAxis.Count * s.CellHeight) / 3;
    constexpr double kPi = 3.1415926535;
    const double ends[3] = {kPi / 2, kPi, 2 * kPi};
    double a0 = 0;
    for (int i = 0; i < 3; ++i) {
        const double a1 = 2 * kPi * (i == 2 ? 0.5 : 0.25) + a0, mid = (a0 + a1) / 2;
        ASSERT_NEAR(a1, ends[i], 1e-9);
        const int e = (i == 0 ? 3 : 0) * r / 10;
        const int sx = cx + TruncToInt(std::cos(mid) * e), sy = cy - TruncToInt(std::sin(mid) * e);
        const gdi::Point centre{sx, sy}, start{sx + TruncToInt(std::cos(a0) * r), sy - TruncToInt(std::sin(a0) * r)},
            end{sx + TruncToInt(std::cos(a1) * r), sy - TruncToInt(std::sin(a1) * r)};
        // Slice 0 lies in the upper half, slice 1 too (it ends at pi), slice 2 in the lower half.
        std::vector<gdi::Point> shape;
        if (i < 2)
            shape = {centre, start, {start.x, sy - r}, {end.x, sy - r}, end};
        else
            shape = {centre, start, {start.x, sy + r}, {end.x, sy + r}, end};
        const gdi::Region region = gdi::CreatePolygonRgn(shape, gdi::WINDING);
        const gdi::Region circle = gdi::CreateEllipticRgn(sx - r, sy - r, sx + r, sy + r);
        gdi::CombineRgn(region, region, circle, gdi::RGN_AND);
        want.dc()->FillRgn(region, want.Brush(kColours[i]));
        gdi::DeleteObject(region);
        gdi::DeleteObject(circle);
        want.Line(centre, start);
        want.Line(centre, end);
        want.dc()->Arc(sx - r, sy - r, sx + r, sy + r, start.x, start.y, end.x, end.y);
        a0 = a1;
    }
    Compare(*drawn, want.image(), "flat_pie_exploded");
}

}  // namespace
}  // namespace controls::testing
