// Regions, clipping, the saved state stack and the not-XOR mix on image surfaces.

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/image_surface.h"
#include "tests/platform/gdi/pixel_art.h"

namespace platform::gdi {
namespace {

using gdi_test::ColourOf;

std::vector<COLORREF> Pixels(const ImageSurface& s) {
    std::vector<COLORREF> out;
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) out.push_back(s.GetPixel(x, y));
    }
    return out;
}

TEST(GdiRegions, pie_clipped_by_an_excluded_strip_leaves_the_strip_untouched) {
    ImageSurface surface(10, 6);
    const Brush red = CreateSolidBrush(ColourOf('r'));
    {
        DeviceContext& dc = surface.BeginPaint();
        dc.Select(red);
        EXPECT_EQ(dc.ExcludeClipRect(0, 2, 10, 3), COMPLEXREGION);
        dc.Pie(0, 0, 9, 9, 9, 4, 4, 0);
        surface.EndPaint();
    }
    DeleteObject(red);
    gdi_test::SaveArtifact(surface, "region_pie_clipped_by_strip");
    const std::vector<std::string> expected = {
        "....###...",
        "....#rr#..",
        "..........",
        "....#rrr#.",
        "....#####.",
        "..........",
    };
    EXPECT_EQ(gdi_test::Joined(gdi_test::PixelArt(surface)), gdi_test::Joined(expected));
}

TEST(GdiRegions, polygon_anded_with_an_ellipse_fills_their_common_pixels) {
    const Point triangle[] = {{0, 0}, {9, 0}, {0, 9}};
    const Region polygon = CreatePolygonRgn(triangle, ALTERNATE);
    const Region ellipse = CreateEllipticRgn(0, 0, 9, 9);
    const Region both = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(both, polygon, ellipse, RGN_AND), COMPLEXREGION);
    Rect box;
    EXPECT_EQ(GetRgnBox(both, &box), COMPLEXREGION);
    EXPECT_EQ(box, (Rect{0, 0, 8, 8}));

    ImageSurface surface(10, 9);
    const Brush red = CreateSolidBrush(ColourOf('r'));
    {
        DeviceContext& dc = surface.BeginPaint();
        EXPECT_TRUE(dc.FillRgn(both, red));
        surface.EndPaint();
    }
    gdi_test::SaveArtifact(surface, "region_polygon_and_ellipse");
    const std::vector<std::string> expected = {
        "..rrrrr...",
        ".rrrrrrr..",
        "rrrrrrr...",
        "rrrrrr....",
        "rrrrr.....",
        "rrrr......",
        "rrr.......",
        ".r........",
        "..........",
    };
    EXPECT_EQ(gdi_test::Joined(gdi_test::PixelArt(surface)), gdi_test::Joined(expected));
    for (GdiObject o : {GdiObject(polygon), GdiObject(ellipse), GdiObject(both), GdiObject(red)}) EXPECT_TRUE(DeleteObject(o));
}

TEST(GdiRegions, combinations_of_two_rectangles) {
    const Region a = CreateRectRgn(0, 0, 4, 4);
    const Region b = CreateRectRgn(2, 2, 6, 6);
    const Region r = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        int kind;
        std::vector<Point> inside;
        std::vector<Point> outside;
    };
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {{2, 2}, {3, 3}}, {{1, 1}, {4, 4}}},
        {RGN_OR, COMPLEXREGION, {{0, 0}, {5, 5}, {3, 3}}, {{5, 0}, {0, 5}, {6, 6}}},
        {RGN_XOR, COMPLEXREGION, {{0, 0}, {5, 5}}, {{2, 2}, {3, 3}}},
        {RGN_DIFF, COMPLEXREGION, {{0, 0}, {3, 1}, {1, 3}}, {{2, 2}, {3, 3}, {5, 5}}},
        {RGN_COPY, SIMPLEREGION, {{0, 0}, {3, 3}}, {{4, 4}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.kind) << c.mode;
        for (const Point& p : c.inside) EXPECT_TRUE(PtInRegion(r, p.x, p.y)) << c.mode << " " << p.x << "," << p.y;
        for (const Point& p : c.outside) EXPECT_FALSE(PtInRegion(r, p.x, p.y)) << c.mode << " " << p.x << "," << p.y;
    }
    // Combining into one of the operands works, and an empty result is a null region.
    EXPECT_EQ(CombineRgn(r, r, r, RGN_DIFF), NULLREGION);
    EXPECT_EQ(OffsetRgn(a, 10, 0), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(a, 12, 1));
    const Region same = CreateRectRgn(10, 0, 14, 4);
    EXPECT_TRUE(EqualRgn(a, same));
    EXPECT_EQ(CombineRgn(r, a, Region(), RGN_OR), ERROR);
    for (GdiObject o : {GdiObject(a), GdiObject(b), GdiObject(r), GdiObject(same)}) EXPECT_TRUE(DeleteObject(o));
}

TEST(GdiRegions, frame_and_paint_a_region_with_a_moved_origin) {
    const Region rect = CreateRectRgn(0, 0, 5, 4);
    const Brush black = Brush(GetStockObject(BLACK_BRUSH).Id());
    ImageSurface surface(8, 6);
    {
        DeviceContext& dc = surface.BeginPaint();
        dc.SetWindowOrg(-1, -1);
        const Brush red = CreateSolidBrush(ColourOf('r'));
        dc.Select(red);
        EXPECT_TRUE(dc.PaintRgn(rect));
        EXPECT_TRUE(dc.FrameRgn(rect, black, 1, 1));
        surface.EndPaint();
        DeleteObject(red);
    }
    const std::vector<std::string> expected = {
        "........",
        ".#####..",
        ".#rrr#..",
        ".#rrr#..",
        ".#####..",
        "........",
    };
    EXPECT_EQ(gdi_test::Joined(gdi_test::PixelArt(surface)), gdi_test::Joined(expected));
    DeleteObject(rect);
}

TEST(GdiRegions, restore_dc_brings_back_the_clip_the_objects_and_the_origins) {
    ImageSurface surface(10, 8);
    const Pen red_pen = CreatePen(PS_SOLID, 1, ColourOf('r'));
    const Brush green = CreateSolidBrush(ColourOf('g'));
    {
        DeviceContext& dc = surface.BeginPaint();
        const Pen stock_pen = dc.CurrentPen();
        const Brush stock_brush = dc.CurrentBrush();
        dc.IntersectClipRect(0, 0, 6, 8);
        const int level = dc.SaveDC();
        EXPECT_EQ(level, 1);

        dc.Select(red_pen);
        dc.Select(green);
        dc.SetWindowOrg(-3, -1);
        dc.IntersectClipRect(0, 0, 2, 2);
        dc.SetBkMode(TRANSPARENT);
        dc.SetROP2(R2_NOTXORPEN);
        EXPECT_EQ(dc.SaveDC(), 2);
        dc.SetViewportOrg(5, 5);
        EXPECT_TRUE(dc.RestoreDC(-1));
        EXPECT_EQ(dc.GetViewportOrg(), (Point{0, 0}));
        EXPECT_EQ(dc.CurrentPen(), red_pen);

        EXPECT_TRUE(dc.RestoreDC(level));
        EXPECT_FALSE(dc.RestoreDC(1));  // that level is gone
        EXPECT_EQ(dc.CurrentPen(), stock_pen);
        EXPECT_EQ(dc.CurrentBrush(), stock_brush);
        EXPECT_EQ(dc.GetWindowOrg(), (Point{0, 0}));
        EXPECT_EQ(dc.GetBkMode(), OPAQUE);
        EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
        Rect clip;
        dc.GetClipBox(&clip);
        EXPECT_EQ(clip, (Rect{0, 0, 6, 8}));

        // Drawn with the restored state: black pen, white brush, clipped at x = 6.
        dc.FillRect(Rect{0, 0, 10, 8}, Brush(GetStockObject(BLACK_BRUSH).Id()));
        dc.Select(green);
        dc.Rectangle(1, 1, 9, 7);
        surface.EndPaint();
    }
    const std::vector<std::string> expected = {
        "######....",
        "######....",
        "##gggg....",
        "##gggg....",
        "##gggg....",
        "##gggg....",
        "######....",
        "######....",
    };
    EXPECT_EQ(gdi_test::Joined(gdi_test::PixelArt(surface)), gdi_test::Joined(expected));
    EXPECT_TRUE(DeleteObject(red_pen));
    EXPECT_TRUE(DeleteObject(green));
}

TEST(GdiRegions, clip_region_selected_and_removed) {
    ImageSurface surface(6, 4);
    const Region clip = CreateRectRgn(1, 1, 3, 3);
    {
        DeviceContext& dc = surface.BeginPaint();
        EXPECT_EQ(dc.SelectClipRgn(clip), SIMPLEREGION);
        DeleteObject(clip);  // the device context keeps its own copy
        dc.FillRect(Rect{0, 0, 6, 4}, Brush(GetStockObject(BLACK_BRUSH).Id()));
        EXPECT_EQ(dc.SelectClipRgn(Region()), SIMPLEREGION);
        EXPECT_FALSE(dc.HasClip());
        dc.SetPixel(5, 3, ColourOf('r'));
        surface.EndPaint();
    }
    const std::vector<std::string> expected = {
        "......",
        ".##...",
        ".##...",
        ".....r",
    };
    EXPECT_EQ(gdi_test::Joined(gdi_test::PixelArt(surface)), gdi_test::Joined(expected));
}

TEST(GdiMix, not_xor_pen_drawn_twice_restores_the_image) {
    ImageSurface surface(40, 30);
    const Brush yellow = CreateSolidBrush(ColourOf('y'));
    const Brush blue = CreateSolidBrush(ColourOf('b'));
    const Pen dotted = CreatePen(PS_DOT, 1, Rgb(40, 90, 200));
    const Pen wide = CreatePen(PS_SOLID, 2, Rgb(200, 10, 10));
    DeviceContext& dc = surface.BeginPaint();
    dc.FillRect(Rect{0, 0, 20, 30}, yellow);
    dc.Select(blue);
    dc.Pie(5, 5, 35, 28, 35, 16, 20, 5);
    const std::vector<COLORREF> before = Pixels(surface);

    dc.SetROP2(R2_NOTXORPEN);
    dc.SetBkColor(Rgb(10, 200, 30));
    for (const Pen pen : {Pen(GetStockObject(BLACK_PEN).Id()), dotted, wide}) {
        dc.Select(pen);
        dc.MoveTo(20, 16);
        dc.LineTo(33, 3);
        EXPECT_NE(Pixels(surface), before);
        dc.MoveTo(20, 16);
        dc.LineTo(33, 3);
        EXPECT_EQ(Pixels(surface), before);
    }
    dc.Select(Pen(GetStockObject(BLACK_PEN).Id()));
    dc.Select(Brush(GetStockObject(WHITE_BRUSH).Id()));
    surface.EndPaint();
    for (GdiObject o : {GdiObject(yellow), GdiObject(blue), GdiObject(dotted), GdiObject(wide)}) EXPECT_TRUE(DeleteObject(o));
}

}  // namespace
}  // namespace platform::gdi
