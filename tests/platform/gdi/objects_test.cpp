// The object rules the chart's ChartDeleteObject relies on, and the LOGFONT record.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/image_surface.h"
#include "platform/gdi/log_font.h"
#include "platform/gdi/objects.h"
#include "platform/profile/profile.h"
#include "tests/support/temp_dir.h"

namespace platform::gdi {
namespace {

TEST(GdiObjects, stock_objects_survive_delete_requests) {
    const int stock[] = {WHITE_BRUSH,    LTGRAY_BRUSH,  GRAY_BRUSH,          DKGRAY_BRUSH,    BLACK_BRUSH,
                         NULL_BRUSH,     WHITE_PEN,     BLACK_PEN,           NULL_PEN,        OEM_FIXED_FONT,
                         ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT,        DEVICE_DEFAULT_FONT, DEFAULT_PALETTE,
                         SYSTEM_FIXED_FONT};
    for (int which : stock) {
        const GdiObject object = GetStockObject(which);
        ASSERT_TRUE(object) << which;
        EXPECT_TRUE(IsStockObject(object));
        EXPECT_FALSE(DeleteObject(object)) << which;
        EXPECT_NE(object.Kind(), ObjectKind::kNone) << which;
        EXPECT_EQ(GetStockObject(which), object) << "stable identity";
    }
    EXPECT_FALSE(GetStockObject(9));
    EXPECT_EQ(GetPaletteEntries(Palette(GetStockObject(DEFAULT_PALETTE).Id())).size(), 20u);
}

TEST(GdiObjects, select_answers_the_previous_object_and_a_selected_one_cannot_be_deleted) {
    ImageSurface surface(4, 4);
    DeviceContext& dc = surface.BeginPaint();
    const Pen red = CreatePen(PS_SOLID, 1, Rgb(255, 0, 0));
    const Pen blue = CreatePen(PS_DASH, 1, Rgb(0, 0, 255));
    EXPECT_EQ(dc.Select(red), Pen(GetStockObject(BLACK_PEN).Id()));
    EXPECT_FALSE(DeleteObject(red));  // selected
    EXPECT_EQ(red.Kind(), ObjectKind::kPen);
    EXPECT_EQ(dc.Select(blue), red);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_EQ(red.Kind(), ObjectKind::kNone);
    EXPECT_FALSE(DeleteObject(red));  // already gone

    // A deleted or foreign handle selects nothing and changes nothing.
    EXPECT_EQ(dc.Select(red), Pen());
    EXPECT_EQ(dc.Select(Pen(GetStockObject(WHITE_BRUSH).Id())), Pen());
    EXPECT_EQ(dc.CurrentPen(), blue);

    // A saved state holds its objects too.
    dc.SaveDC();
    dc.Select(Pen(GetStockObject(NULL_PEN).Id()));
    EXPECT_FALSE(DeleteObject(blue));
    dc.RestoreDC(-1);
    EXPECT_EQ(dc.CurrentPen(), blue);
    dc.Select(Pen(GetStockObject(BLACK_PEN).Id()));
    EXPECT_TRUE(DeleteObject(blue));

    // Generic selection dispatches by kind; a font selected stays until replaced.
    LOGFONT lf;
    lf.lfHeight = -12;
    const Font font = CreateFontIndirect(lf);
    EXPECT_EQ(dc.SelectObject(font), GdiObject(GetStockObject(SYSTEM_FONT)));
    EXPECT_FALSE(DeleteObject(font));
    surface.EndPaint();  // the device context releases what it held
    EXPECT_TRUE(DeleteObject(font));
}

TEST(GdiObjects, bitmaps_select_only_into_memory_device_contexts) {
    ImageSurface surface(4, 4);
    DeviceContext& dc = surface.BeginPaint();
    const Bitmap bitmap = CreateCompatibleBitmap(&dc, 3, 2);
    EXPECT_EQ(GetBitmapSize(bitmap), (Size{3, 2}));
    EXPECT_EQ(dc.Select(bitmap), Bitmap());
    {
        auto memory = CreateCompatibleDC(&dc);
        EXPECT_EQ(memory->Select(bitmap), Bitmap(GetStockObject(DEFAULT_BITMAP).Id()));
        EXPECT_FALSE(DeleteObject(bitmap));
        memory->SetPixel(1, 1, Rgb(255, 0, 0));
        EXPECT_EQ(memory->GetPixel(1, 1), Rgb(255, 0, 0));
        EXPECT_EQ(memory->GetDeviceCaps(LOGPIXELSX), 96);
        EXPECT_TRUE(dc.BitBlt(0, 0, 3, 2, *memory, 0, 0));
    }
    EXPECT_EQ(dc.GetPixel(1, 1), Rgb(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(0, 0), Rgb(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(3, 3), Rgb(255, 255, 255));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(CreateBitmap(0, 5));
    surface.EndPaint();
}

TEST(GdiLogFont, the_record_is_sixty_bytes_little_endian) {
    LOGFONT lf;
    lf.lfHeight = -12;
    lf.lfWidth = 0x01020304;
    lf.lfEscapement = 900;
    lf.lfOrientation = 900;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfUnderline = 0;
    lf.lfStrikeOut = 1;
    lf.lfCharSet = 0;
    lf.lfOutPrecision = 3;
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = 0x22;
    lf.SetFaceName("Arial");
    const std::array<std::uint8_t, kLogFontSize> bytes = EncodeLogFont(lf);
    std::array<std::uint8_t, kLogFontSize> expected{};
    const std::uint8_t head[] = {0xF4, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x84, 0x03, 0x00, 0x00,
                                 0x84, 0x03, 0x00, 0x00, 0xBC, 0x02, 0x00, 0x00, 1,    0,    1,    0,
                                 3,    2,    1,    0x22, 'A',  'r',  'i',  'a',  'l'};
    std::copy(std::begin(head), std::end(head), expected.begin());
    EXPECT_EQ(bytes, expected);

    LOGFONT back;
    ASSERT_TRUE(DecodeLogFont(bytes, &back));
    EXPECT_EQ(back, lf);
    EXPECT_EQ(back.FaceName(), "Arial");
    EXPECT_FALSE(DecodeLogFont(std::span<const std::uint8_t>(bytes.data(), 59), &back));

    // A face name is cut to 31 characters, leaving its terminating NUL.
    lf.SetFaceName(std::string(40, 'x'));
    EXPECT_EQ(lf.FaceName(), std::string(31, 'x'));
}

TEST(GdiLogFont, read_and_written_through_the_profile_struct_form) {
    test_support::TempDir dir;
    profile::Profile settings(dir.Join("vtl.cfg"));
    LOGFONT lf;
    lf.lfHeight = 14;
    lf.lfWeight = FW_NORMAL;
    lf.SetFaceName("Courier New");
    ASSERT_EQ(WriteLogFont(settings, "Preferences", "ReportFont", lf), fs::Error::kSuccess);
    // The text form: 60 bytes as hexadecimal pairs and one checksum byte.
    EXPECT_EQ(settings.GetString("Preferences", "ReportFont").size(), 122u);
    LOGFONT back;
    ASSERT_TRUE(ReadLogFont(settings, "Preferences", "ReportFont", &back));
    EXPECT_EQ(back, lf);

    // Missing, short or damaged entries leave the font as it was.
    LOGFONT untouched;
    untouched.lfHeight = 12;
    EXPECT_FALSE(ReadLogFont(settings, "Preferences", "PrinterFont", &untouched));
    ASSERT_EQ(settings.WriteString("Preferences", "PrinterFont", "0C000000"), fs::Error::kSuccess);
    EXPECT_FALSE(ReadLogFont(settings, "Preferences", "PrinterFont", &untouched));
    EXPECT_EQ(untouched.lfHeight, 12);
}

}  // namespace
}  // namespace platform::gdi
