// Shapes on image surfaces, byte for byte against fixtures written from the pixel rules of
// device_context.h: rectangles, lines in every direction, polygons in both fill modes, ellipses,
// pies and arcs in each quadrant, hatch brushes, styled and wide pens, in MM_TEXT and with moved
// origins. Every picture is also saved as a test artefact.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/image_surface.h"
#include "tests/platform/gdi/pixel_art.h"

namespace platform::gdi {
namespace {

using gdi_test::ColourOf;

// Makes and selects objects for one drawing and deletes them once the device context is gone.
class Kit {
public:
    explicit Kit(DeviceContext& dc) : dc_(dc) {}
    ~Kit() {
        for (GdiObject o : made_) DeleteObject(o);
    }
    void UsePen(int style, int width, char colour) {
        const Pen pen = CreatePen(style, width, ColourOf(colour));
        made_.push_back(pen);
        dc_.Select(pen);
    }
    void UseNullPen() { dc_.Select(Pen(GetStockObject(NULL_PEN).Id())); }
    void UseBrush(char colour) {
        const Brush brush = CreateSolidBrush(ColourOf(colour));
        made_.push_back(brush);
        dc_.Select(brush);
    }
    void UseNullBrush() { dc_.Select(Brush(GetStockObject(NULL_BRUSH).Id())); }
    Brush Hatch(int hatch, char colour) {
        const Brush brush = CreateHatchBrush(hatch, ColourOf(colour));
        made_.push_back(brush);
        return brush;
    }

private:
    DeviceContext& dc_;
    std::vector<GdiObject> made_;
};

struct ShapeCase {
    const char* name;
    std::function<void(DeviceContext&, Kit&)> draw;
    std::vector<std::string> expected;
};

std::vector<std::string> Render(const ShapeCase& c) {
    const int width = static_cast<int>(c.expected[0].size());
    const int height = static_cast<int>(c.expected.size());
    ImageSurface surface(width, height);
    {
        Kit* kit = nullptr;
        DeviceContext& dc = surface.BeginPaint();
        {
            Kit k(dc);
            kit = &k;
            c.draw(dc, *kit);
            surface.EndPaint();
        }
    }
    gdi_test::SaveArtifact(surface, std::string("shape_") + c.name);
    return gdi_test::PixelArt(surface);
}

class ShapeFixture : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeFixture, draws_the_expected_pixels) {
    const ShapeCase& c = GetParam();
    EXPECT_EQ(gdi_test::Joined(Render(c)), gdi_test::Joined(c.expected)) << c.name;
}

// Pie and arc quadrants of the circle in the box (0, 0, 9, 9): its centre pixel is (4, 4).
const std::vector<ShapeCase> kCases = {
    {"rectangle_with_pen",
     [](DeviceContext& dc, Kit& k) { k.UsePen(PS_SOLID, 1, '#'); k.UseBrush('r'); dc.Rectangle(1, 1, 6, 5); },
     {"..........",
      ".#####....",
      ".#rrr#....",
      ".#rrr#....",
      ".#####....",
      ".........."}},
    {"rectangle_null_pen_is_one_pixel_smaller",
     [](DeviceContext& dc, Kit& k) { k.UseNullPen(); k.UseBrush('r'); dc.Rectangle(1, 1, 6, 5); },
     {"..........",
      ".rrrr.....",
      ".rrrr.....",
      ".rrrr.....",
      "..........",
      ".........."}},
    {"rectangle_with_moved_window_origin",
     [](DeviceContext& dc, Kit& k) {
         k.UsePen(PS_SOLID, 1, '#');
         k.UseBrush('r');
         dc.SetWindowOrg(-3, -2);
         dc.Rectangle(0, 0, 5, 4);
     },
     {"..........",
      "..........",
      "...#####..",
      "...#rrr#..",
      "...#rrr#..",
      "...#####.."}},
    {"lines_in_four_directions_leave_out_their_last_pixel",
     [](DeviceContext& dc, Kit& k) {
         k.UsePen(PS_SOLID, 1, '#');
         dc.MoveTo(5, 5); dc.LineTo(9, 5);
         dc.MoveTo(5, 5); dc.LineTo(1, 5);
         k.UsePen(PS_SOLID, 1, 'r');
         dc.MoveTo(5, 4); dc.LineTo(5, 1);
         dc.MoveTo(5, 6); dc.LineTo(5, 9);
     },
     {"...........",
      "...........",
      ".....r.....",
      ".....r.....",
      ".....r.....",
      "..#######..",
      ".....r.....",
      ".....r.....",
      ".....r.....",
      "...........",
      "..........."}},
    {"diagonal_and_shallow_lines",
     [](DeviceContext& dc, Kit& k) {
         k.UsePen(PS_SOLID, 1, '#');
         dc.MoveTo(0, 0); dc.LineTo(4, 4);
         dc.MoveTo(10, 0); dc.LineTo(6, 4);
         k.UsePen(PS_SOLID, 1, 'r');
         dc.MoveTo(0, 6); dc.LineTo(5, 8);   // 2/5 per step: rows 6 6 7 7 8
         k.UsePen(PS_SOLID, 1, 'b');
         dc.MoveTo(10, 6); dc.LineTo(6, 8);  // halves go to the smaller row
     },
     {"#.........#",
      ".#.......#.",
      "..#.....#..",
      "...#...#...",
      "...........",
      "...........",
      "rr.......bb",
      "..rr...bb..",
      "....r......"}},
    {"polygon_alternate_leaves_the_overlap_empty",
     [](DeviceContext& dc, Kit& k) {
         k.UseNullPen();
         k.UseBrush('r');
         const Point pts[] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}, {1, 1}, {3, 3}, {8, 3}, {8, 8}, {3, 8}, {3, 3}};
         dc.SetPolyFillMode(ALTERNATE);
         dc.Polygon(pts);
     },
     {"..........",
      ".rrrrr....",
      ".rrrrr....",
      ".rr...rr..",
      ".rr...rr..",
      ".rr...rr..",
      "...rrrrr..",
      "...rrrrr..",
      "..........",
      ".........."}},
    {"polygon_winding_fills_the_overlap",
     [](DeviceContext& dc, Kit& k) {
         k.UseNullPen();
         k.UseBrush('r');
         const Point pts[] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}, {1, 1}, {3, 3}, {8, 3}, {8, 8}, {3, 8}, {3, 3}};
         dc.SetPolyFillMode(WINDING);
         dc.Polygon(pts);
     },
     {"..........",
      ".rrrrr....",
      ".rrrrr....",
      ".rrrrrrr..",
      ".rrrrrrr..",
      ".rrrrrrr..",
      "...rrrrr..",
      "...rrrrr..",
      "..........",
      ".........."}},
    {"polygon_with_pen",
     [](DeviceContext& dc, Kit& k) {
         k.UsePen(PS_SOLID, 1, '#');
         k.UseBrush('r');
         const Point pts[] = {{1, 1}, {7, 1}, {1, 7}};
         dc.Polygon(pts);
     },
     {"..........",
      ".#######..",
      ".#rrrr#...",
      ".#rrr#....",
      ".#rr#.....",
      ".#r#......",
      ".##.......",
      ".#........",
      ".........."}},
    {"polygon_with_moved_viewport_origin",
     [](DeviceContext& dc, Kit& k) {
         k.UsePen(PS_SOLID, 1, '#');
         k.UseBrush('r');
         dc.SetViewportOrg(2, 1);
         const Point pts[] = {{0, 0}, {6, 0}, {0, 6}};
         dc.Polygon(pts);
     },
     {"..........",
      "..#######.",
      "..#rrrr#..",
      "..#rrr#...",
      "..#rr#....",
      "..#r#.....",
      "..##......",
      "..#.......",
      ".........."}},
    {"ellipse_with_pen",
     [](DeviceContext& dc, Kit& k) { k.UsePen(PS_SOLID, 1, '#'); k.UseBrush('r'); dc.Ellipse(1, 1, 9, 7); },
     {"..........",
      "...####...",
      "..#rrrr#..",
      ".#rrrrrr#.",
      ".#rrrrrr#.",
      "..#rrrr#..",
      "...####...",
      ".........."}},
    {"ellipse_null_pen_is_one_pixel_smaller",
     [](DeviceContext& dc, Kit& k) { k.UseNullPen(); k.UseBrush('r'); dc.Ellipse(1, 1, 9, 7); },
     {"..........",
      "..rrrrr...",
      ".rrrrrrr..",
      ".rrrrrrr..",
      ".rrrrrrr..",
      "..rrrrr...",
      "..........",
      ".........."}},
    {"pie_first_quadrant",
     [](DeviceContext& dc, Kit& k) { k.UsePen(PS_SOLID, 1, '#'); k.UseBrush('r'); dc.Pie(0, 0, 9, 9, 9, 4, 4, 0); },
     {"....###...",
      "....#rr#..",
      "....#rrr#.",
      "....#rrr#.",
      "....#####.",
      "..........",
      "..........",
      "..........",
      "..........",
      ".........."}},
    {"pie_second_quadrant",
     [](DeviceContext& dc, Kit& k) { k.UsePen(PS_SOLID, 1, '#'); k.UseBrush('r'); dc.Pie(0, 0, 9, 9, 4, 0, 0, 4); },
     {"..###.....",
      ".#rr#.....",
      "#rrr#.....",
      "#rrr#.....",
      "#####.....",
      "..........",
      "..........",
      "..........",
      "..........",
      ".........."}},
    {"pie_third_quadrant",
     [](DeviceContext& dc, Kit& k) { k.UsePen(PS_SOLID, 1, '#'); k.UseBrush('r'); dc.Pie(0, 0, 9, 9, 0, 4, 4, 9); },
     {"..........",
      "..........",
      "..........",
      "..........",
      "#####.....",
      "#rrr#.....",
      "#rrr#.....",
      ".#rr#.....",
      "..###.....",
      ".........."}},
    {"pie_fourth_quadrant",
     [](DeviceContext& dc, Kit& k) { k.UsePen(PS_SOLID, 1, '#'); k.UseBrush('r'); dc.Pie(0, 0, 9, 9, 4, 9, 9, 4); },
     {"..........",
      "..........",
      "..........",
      "..........",
      "....#####.",
      "....#rrr#.",
      "....#rrr#.",
      "....#rr#..",
      "....###...",
      ".........."}},
    {"arcs_of_the_four_quadrants_counter_clockwise",
     [](DeviceContext& dc, Kit& k) {
         k.UsePen(PS_SOLID, 1, 'r');
         dc.Arc(0, 0, 9, 9, 9, 4, 4, 0);
         k.UsePen(PS_SOLID, 1, 'g');
         dc.Arc(0, 0, 9, 9, 4, 0, 0, 4);
         k.UsePen(PS_SOLID, 1, 'b');
         dc.Arc(0, 0, 9, 9, 0, 4, 4, 9);
         k.UsePen(PS_SOLID, 1, 'm');
         dc.Arc(0, 0, 9, 9, 4, 9, 9, 4);
     },
     {"..gggrr..",
      ".g.....r.",
      "g.......r",
      "g.......r",
      "b.......m",
      "b.......m",
      "b.......m",
      ".b.....m.",
      "..bbmmm.."}},
    {"hatch_horizontal_and_vertical_opaque",
     [](DeviceContext& dc, Kit& k) {
         dc.SetBkColor(ColourOf('y'));
         dc.FillRect(Rect{0, 0, 8, 8}, k.Hatch(HS_HORIZONTAL, '#'));
         dc.FillRect(Rect{8, 0, 16, 8}, k.Hatch(HS_VERTICAL, '#'));
     },
     {"yyyyyyyyyyyy#yyy",
      "yyyyyyyyyyyy#yyy",
      "yyyyyyyyyyyy#yyy",
      "yyyyyyyyyyyy#yyy",
      "yyyyyyyyyyyy#yyy",
      "yyyyyyyyyyyy#yyy",
      "yyyyyyyyyyyy#yyy",
      "########yyyy#yyy"}},
    {"hatch_diagonals_opaque",
     [](DeviceContext& dc, Kit& k) {
         dc.SetBkColor(ColourOf('y'));
         dc.FillRect(Rect{0, 0, 8, 8}, k.Hatch(HS_FDIAGONAL, '#'));
         dc.FillRect(Rect{8, 0, 16, 8}, k.Hatch(HS_BDIAGONAL, '#'));
     },
     {"#yyyyyyyyyyyyyy#",
      "y#yyyyyyyyyyyy#y",
      "yy#yyyyyyyyyy#yy",
      "yyy#yyyyyyyy#yyy",
      "yyyy#yyyyyy#yyyy",
      "yyyyy#yyyy#yyyyy",
      "yyyyyy#yy#yyyyyy",
      "yyyyyyy##yyyyyyy"}},
    {"hatch_crosses_transparent",
     [](DeviceContext& dc, Kit& k) {
         dc.SetBkMode(TRANSPARENT);
         dc.FillRect(Rect{0, 0, 8, 8}, k.Hatch(HS_CROSS, 'b'));
         dc.FillRect(Rect{8, 0, 16, 8}, k.Hatch(HS_DIAGCROSS, 'b'));
     },
     {"....b...b......b",
      "....b....b....b.",
      "....b.....b..b..",
      "....b......bb...",
      "....b......bb...",
      "....b.....b..b..",
      "....b....b....b.",
      "bbbbbbbbb......b"}},
    {"hatch_stays_aligned_to_the_device_origin",
     [](DeviceContext& dc, Kit& k) {
         dc.SetBkColor(ColourOf('y'));
         dc.SetWindowOrg(-3, -2);
         dc.FillRect(Rect{0, 0, 8, 7}, k.Hatch(HS_CROSS, '#'));
     },
     {"............",
      "............",
      "...y#yyyyyy.",
      "...y#yyyyyy.",
      "...y#yyyyyy.",
      "...y#yyyyyy.",
      "...y#yyyyyy.",
      "...########.",
      "...y#yyyyyy."}},
    {"brush_hatch_inside_a_rectangle",
     [](DeviceContext& dc, Kit& k) {
         k.UsePen(PS_SOLID, 1, '#');
         dc.Select(k.Hatch(HS_VERTICAL, 'r'));
         dc.SetBkMode(TRANSPARENT);
         dc.Rectangle(1, 1, 9, 6);
     },
     {"..........",
      ".########.",
      ".#..r...#.",
      ".#..r...#.",
      ".#..r...#.",
      ".########.",
      ".........."}},
    {"styled_pens_opaque_and_transparent",
     [](DeviceContext& dc, Kit& k) {
         dc.SetBkColor(ColourOf('y'));
         k.UsePen(PS_DASH, 1, '#');
         dc.MoveTo(0, 0); dc.LineTo(40, 0);
         k.UsePen(PS_DOT, 1, '#');
         dc.MoveTo(0, 1); dc.LineTo(40, 1);
         dc.SetBkMode(TRANSPARENT);
         k.UsePen(PS_DASHDOT, 1, '#');
         dc.MoveTo(0, 2); dc.LineTo(40, 2);
         k.UsePen(PS_DASHDOTDOT, 1, '#');
         dc.MoveTo(0, 3); dc.LineTo(40, 3);
     },
     {"##################yyyyyy################",
      "###yyy###yyy###yyy###yyy###yyy###yyy###y",
      "#########......###......#########......#",
      "#########...###...###...#########...###."}},
    {"styled_pen_runs_on_across_a_polyline",
     [](DeviceContext& dc, Kit& k) {
         dc.SetBkMode(TRANSPARENT);
         k.UsePen(PS_DOT, 1, '#');
         const Point pts[] = {{0, 0}, {10, 0}, {10, 5}};
         dc.Polyline(pts);
     },
     {"###...###.....",
      "..............",
      "..........#...",
      "..........#...",
      "..........#...",
      ".............."}},
    {"wide_pen_is_solid_with_round_ends",
     [](DeviceContext& dc, Kit& k) {
         k.UsePen(PS_DOT, 3, '#');
         dc.MoveTo(2, 2);
         dc.LineTo(8, 2);
     },
     {"...........",
      ".#########.",
      ".#########.",
      ".#########.",
      "..........."}},
};

INSTANTIATE_TEST_SUITE_P(Gdi, ShapeFixture, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::gdi
