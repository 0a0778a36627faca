// Text with the pinned DejaVu fonts, where the ink must fall inside the boxes the alignment
// rules give (loose bounds: glyph shapes are the font's), and with the recording surface's
// fixed-metric font, whose numbers are exact.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/gdi/device_context.h"
#include "platform/gdi/image_surface.h"
#include "platform/gdi/pango_font.h"
#include "platform/gdi/recording_surface.h"
#include "tests/platform/gdi/pixel_art.h"

namespace platform::gdi {
namespace {

// The bounding box of every pixel that is not white; empty when there is none.
Rect InkBox(const ImageSurface& s) {
    Rect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            if (s.GetPixel(x, y) == Rgb(255, 255, 255)) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    return box.left == INT_MAX ? Rect{} : box;
}

LOGFONT DejaVu(int height, int escapement = 0) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    lf.SetFaceName("DejaVu Sans");
    return lf;
}

// Draws with one font selected, returning the surface's ink box and the text's logical extent.
struct TextDrawing {
    Rect ink;
    Size extent;
    TEXTMETRIC metrics;
    int result = 0;
};

template <typename Draw>
TextDrawing DrawWith(const LOGFONT& lf, int width, int height, const std::string& artefact, Draw draw) {
    ImageSurface surface(width, height);
    const Font font = CreateFontIndirect(lf);
    TextDrawing out;
    {
        DeviceContext& dc = surface.BeginPaint();
        dc.Select(font);
        dc.SetBkMode(TRANSPARENT);
        dc.GetTextMetrics(&out.metrics);
        out.result = draw(dc, &out.extent);
        surface.EndPaint();
    }
    DeleteObject(font);
    surface.WritePng(gdi_test::ArtifactDir() + "/" + artefact + ".png");
    out.ink = InkBox(surface);
    return out;
}

TEST(GdiText, draw_text_single_line_centres_the_text_in_its_rectangle) {
    const Rect rect{20, 10, 280, 90};
    const TextDrawing d = DrawWith(DejaVu(-24), 300, 100, "text_drawtext_centred", [&](DeviceContext& dc, Size* extent) {
        dc.GetTextExtentPoint32("Centred", extent);
        Rect r = rect;
        return dc.DrawText("Centred", &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    });
    const int cell_left = (rect.left + rect.right - d.extent.cx) / 2;
    const int cell_top = (rect.top + rect.bottom - d.extent.cy) / 2;
    ASSERT_FALSE(d.ink.IsEmpty());
    EXPECT_GE(d.ink.left, cell_left - 1);
    EXPECT_LE(d.ink.right, cell_left + d.extent.cx + 1);
    EXPECT_GE(d.ink.top, cell_top);
    EXPECT_LE(d.ink.bottom, cell_top + d.metrics.tmAscent + 1);  // no descenders in the word
    EXPECT_NEAR((d.ink.left + d.ink.right) / 2.0, 150, 3);
    EXPECT_GT(d.ink.Height(), d.metrics.tmAscent / 2);
    EXPECT_EQ(d.result, cell_top + d.extent.cy - rect.top);
}

TEST(GdiText, text_out_aligns_on_the_baseline_and_the_other_edges) {
    const TextDrawing base = DrawWith(DejaVu(-24), 300, 100, "text_textout_baseline", [](DeviceContext& dc, Size* extent) {
        dc.SetTextAlign(TA_LEFT | TA_BASELINE);
        dc.TextOut(50, 60, "HHH");
        return 0;
    });
    EXPECT_GE(base.ink.bottom, 59);
    EXPECT_LE(base.ink.bottom, 61);
    EXPECT_LT(base.ink.top, 60 - 12);       // capitals stand well above the baseline
    EXPECT_GT(base.ink.top, 60 - base.metrics.tmAscent - 1);
    EXPECT_GE(base.ink.left, 50);
    EXPECT_LE(base.ink.left, 54);

    const TextDrawing right = DrawWith(DejaVu(-24), 300, 100, "text_textout_right_bottom", [](DeviceContext& dc, Size* extent) {
        dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
        dc.TextOut(250, 80, "gjy");
        return 0;
    });
    EXPECT_LE(right.ink.right, 251);
    EXPECT_GE(right.ink.right, 245);
    EXPECT_LE(right.ink.bottom, 81);
    EXPECT_GE(right.ink.bottom, 80 - 2);  // descenders reach the cell's bottom

    const TextDrawing top = DrawWith(DejaVu(-24), 300, 100, "text_textout_centre_top", [](DeviceContext& dc, Size* extent) {
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        dc.GetTextExtentPoint32("Mid", extent);
        dc.TextOut(150, 20, "Mid");
        return 0;
    });
    EXPECT_GE(top.ink.top, 20 + top.metrics.tmInternalLeading - 2);
    EXPECT_NEAR((top.ink.left + top.ink.right) / 2.0, 150, 3);
}

TEST(GdiText, escapement_turns_the_ink_box) {
    const std::string text = "Hello World";
    auto draw = [&](DeviceContext& dc, Size* extent) {
        dc.GetTextExtentPoint32(text, extent);
        dc.TextOut(150, 200, text);
        return 0;
    };
    const TextDrawing flat = DrawWith(DejaVu(-20, 0), 320, 320, "text_escapement_0", draw);
    const TextDrawing up = DrawWith(DejaVu(-20, 900), 320, 320, "text_escapement_900", draw);
    const TextDrawing slant = DrawWith(DejaVu(-20, 450), 320, 320, "text_escapement_450", draw);
    const int w = flat.extent.cx;
    const int h = flat.extent.cy;
    ASSERT_GT(w, 3 * h);

    EXPECT_GT(flat.ink.Width(), flat.ink.Height() * 3);

    // Turned by 90 degrees the text reads upwards from the reference point, its cell to the right.
    EXPECT_GT(up.ink.Height(), up.ink.Width() * 3);
    EXPECT_NEAR(up.ink.Height(), flat.ink.Width(), 2);
    EXPECT_NEAR(up.ink.Width(), flat.ink.Height(), 2);
    EXPECT_GE(up.ink.left, 150 - 1);
    EXPECT_LE(up.ink.right, 150 + h + 1);
    EXPECT_GE(up.ink.top, 200 - w - 1);
    EXPECT_LE(up.ink.bottom, 200 + 1);

    // At 45 degrees it runs up to the right inside the turned cell.
    const double k = 0.70710678;
    EXPECT_GE(slant.ink.left, 150 - 2);
    EXPECT_LE(slant.ink.right, 150 + k * (w + h) + 2);
    EXPECT_GE(slant.ink.top, 200 - k * w - 2);
    EXPECT_LE(slant.ink.bottom, 200 + k * h + 2);
    EXPECT_GT(slant.ink.Width(), 0.6 * w);
    EXPECT_GT(slant.ink.Height(), 0.6 * w);
}

TEST(GdiText, log_font_heights_are_cell_or_character_heights) {
    ImageSurface surface(10, 10);
    DeviceContext& dc = surface.BeginPaint();
    for (const int height : {20, -20, 0, 13}) {
        const Font font = CreateFontIndirect(DejaVu(height));
        dc.Select(font);
        TEXTMETRIC tm;
        ASSERT_TRUE(dc.GetTextMetrics(&tm));
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        if (height > 0) {
            EXPECT_EQ(tm.tmHeight, height);
        } else if (height < 0) {
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -height);
        } else {
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16);  // 12 points at 96 pixels per inch
        }
        EXPECT_GT(tm.tmAveCharWidth, 0);
        dc.Select(Font(GetStockObject(SYSTEM_FONT).Id()));
        DeleteObject(font);
    }
    // Printing in twips: a height of -240 twips is 16 pixels at 96 per inch.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1440, 1440);
    dc.SetViewportExt(96, 96);
    const Font twips = CreateFontIndirect(DejaVu(-240));
    dc.Select(twips);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 240);
    dc.Select(Font(GetStockObject(SYSTEM_FONT).Id()));
    DeleteObject(twips);
    surface.EndPaint();
}

TEST(GdiText, faces_fall_back_through_the_substitution_table) {
    EXPECT_EQ(ResolveFontFamily("Arial", 0), "Liberation Sans");
    EXPECT_EQ(ResolveFontFamily("arial", 0), "Liberation Sans");
    EXPECT_EQ(ResolveFontFamily("Times New Roman", 0), "Liberation Serif");
    EXPECT_EQ(ResolveFontFamily("Courier New", 0), "Liberation Mono");
    EXPECT_EQ(ResolveFontFamily("No Such Face", 0), "DejaVu Sans");
    EXPECT_EQ(ResolveFontFamily("", 0), "DejaVu Sans");
    EXPECT_EQ(ResolveFontFamily("Fixedsys", FIXED_PITCH), "DejaVu Sans Mono");
    EXPECT_EQ(ResolveFontFamily("DejaVu Serif", 0), "DejaVu Serif");

    // The system-fixed font is a monospace.
    ImageSurface surface(10, 10);
    DeviceContext& dc = surface.BeginPaint();
    dc.Select(Font(GetStockObject(SYSTEM_FIXED_FONT).Id()));
    Size narrow;
    Size wide;
    dc.GetTextExtentPoint32("iiiiiiii", &narrow);
    dc.GetTextExtentPoint32("WWWWWWWW", &wide);
    EXPECT_EQ(narrow.cx, wide.cx);
    surface.EndPaint();
}

TEST(GdiText, code_page_1252_bytes_reach_pango_as_their_characters) {
    const TextDrawing d = DrawWith(DejaVu(-24), 120, 40, "text_cp1252", [](DeviceContext& dc, Size* extent) {
        dc.GetTextExtentPoint32("\x80\xE9\x9C", extent);  // euro sign, e acute, oe ligature
        dc.TextOut(5, 5, "\x80\xE9\x9C");
        return 0;
    });
    EXPECT_FALSE(d.ink.IsEmpty());
    EXPECT_GT(d.extent.cx, 20);
}

TEST(GdiText, the_fixed_metric_font_is_exact_in_the_recording_surface) {
    RecordingSurface surface(640, 480);
    DeviceContext& dc = surface.BeginPaint();
    struct Case {
        int height;
        TEXTMETRIC expected;
    };
    for (const auto& [height, cell, ascent, descent, leading, width] :
         {std::tuple{20, 20, 15, 5, 2, 10}, std::tuple{-12, 12, 9, 3, 1, 6}, std::tuple{0, 16, 12, 4, 2, 8}}) {
        LOGFONT lf;
        lf.lfHeight = height;
        const Font font = CreateFontIndirect(lf);
        dc.Select(font);
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        EXPECT_EQ(tm.tmHeight, cell);
        EXPECT_EQ(tm.tmAscent, ascent);
        EXPECT_EQ(tm.tmDescent, descent);
        EXPECT_EQ(tm.tmInternalLeading, 0);
        EXPECT_EQ(tm.tmExternalLeading, leading);
        EXPECT_EQ(tm.tmAveCharWidth, width);
        Size size;
        dc.GetTextExtentPoint32("abcd", &size);
        EXPECT_EQ(size, (Size{4 * width, cell}));
        dc.Select(Font(GetStockObject(SYSTEM_FONT).Id()));
        DeleteObject(font);
    }
    surface.EndPaint();
}

TEST(GdiText, draw_text_breaks_words_and_measures_in_the_recording_surface) {
    RecordingSurface surface(640, 480);
    DeviceContext& dc = surface.BeginPaint();
    LOGFONT lf;
    lf.lfHeight = 10;  // characters 5 wide, lines 10 high
    const Font font = CreateFontIndirect(lf);
    dc.Select(font);
    Rect measure{0, 0, 50, 0};
    EXPECT_EQ(dc.DrawText("one two three four", &measure, DT_WORDBREAK | DT_CALCRECT), 20);
    EXPECT_EQ(measure, (Rect{0, 0, 50, 20}));
    Rect single{0, 0, 0, 0};
    EXPECT_EQ(dc.DrawText("&File", &single, DT_SINGLELINE | DT_CALCRECT), 10);
    EXPECT_EQ(single.right, 20);  // the prefix takes no room
    surface.Clear();

    Rect box{10, 20, 60, 100};
    EXPECT_EQ(dc.DrawText("one two three four", &box, DT_WORDBREAK | DT_CENTER), 20);
    Rect right{0, 0, 100, 30};
    EXPECT_EQ(dc.DrawText("ab", &right, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM | DT_NOCLIP), 30);
    Rect middle{0, 0, 100, 31};
    EXPECT_EQ(dc.DrawText("abc", &middle, DT_SINGLELINE | DT_VCENTER), 20);
    const std::vector<std::string> expected = {
        "TextOut L[17,20] D[17,20] \"one two\" font=,10,0,0 cell=10 colour=#000000 align=left,top bk=opaque/#FFFFFF clip=(10,20,60,100)/1",
        "TextOut L[10,30] D[10,30] \"three four\" font=,10,0,0 cell=10 colour=#000000 align=left,top bk=opaque/#FFFFFF clip=(10,20,60,100)/1",
        "TextOut L[90,20] D[90,20] \"ab\" font=,10,0,0 cell=10 colour=#000000 align=left,top bk=opaque/#FFFFFF",
        "TextOut L[0,10] D[0,10] \"abc\" font=,10,0,0 cell=10 colour=#000000 align=left,top bk=opaque/#FFFFFF clip=(0,0,100,31)/1",
    };
    EXPECT_EQ(surface.Lines(), expected);
    dc.Select(Font(GetStockObject(SYSTEM_FONT).Id()));
    DeleteObject(font);
    surface.EndPaint();
}

}  // namespace
}  // namespace platform::gdi
