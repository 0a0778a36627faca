// Device-independent bitmaps: the BMP reader against fixtures laid out from the file format's
// tables (1, 4, 8 and 24 bits, bottom-up and top-down, the 40- and the 12-byte header), its
// refusals, the DIB conversion at every bit count with its colour tables, the BMP writer byte for
// byte, and images read from PNG files, icons with their transparency.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/image_surface.h"
#include "tests/platform/gdi/alpha_png.h"
#include "tests/platform/gdi/pixel_art.h"
#include "tests/support/temp_dir.h"

namespace platform::gdi {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Le16(Bytes* b, std::uint16_t v) {
    b->push_back(static_cast<std::uint8_t>(v));
    b->push_back(static_cast<std::uint8_t>(v >> 8));
}
void Le32(Bytes* b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct InfoHeader {
    std::int32_t width;
    std::int32_t height;
    std::uint16_t bits;
    std::uint32_t colours_used = 0;
    std::uint32_t compression = 0;
    std::uint16_t planes = 1;
};

// "BM", the file size, two reserved words, the offset of the bits; then the 40-byte header.
Bytes BmpFile(const InfoHeader& h, const Bytes& table, const Bytes& bits) {
    Bytes b = {'B', 'M'};
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(table.size());
    Le32(&b, offset + static_cast<std::uint32_t>(bits.size()));
    Le16(&b, 0);
    Le16(&b, 0);
    Le32(&b, offset);
    Le32(&b, 40);
    Le32(&b, static_cast<std::uint32_t>(h.width));
    Le32(&b, static_cast<std::uint32_t>(h.height));
    Le16(&b, h.planes);
    Le16(&b, h.bits);
    Le32(&b, h.compression);
    Le32(&b, static_cast<std::uint32_t>(bits.size()));
    Le32(&b, 0);
    Le32(&b, 0);
    Le32(&b, h.colours_used);
    Le32(&b, 0);
    b.insert(b.end(), table.begin(), table.end());
    b.insert(b.end(), bits.begin(), bits.end());
    return b;
}

const COLORREF kRed = Rgb(255, 0, 0);
const COLORREF kBlue = Rgb(0, 0, 255);
const COLORREF kGreen = Rgb(0, 255, 0);
const COLORREF kYellow = Rgb(255, 255, 0);
const COLORREF kBlack = Rgb(0, 0, 0);
const COLORREF kWhite = Rgb(255, 255, 255);
const COLORREF kGrey = Rgb(128, 128, 128);

struct ReadCase {
    const char* name;
    Bytes file;
    int width;
    int height;
    std::vector<COLORREF> pixels;  // top row first
};

std::vector<ReadCase> ReadCases() {
    std::vector<ReadCase> cases;
    // 1 bit, bottom-up, table red and blue: rows "blue red blue" over "red red blue".
    cases.push_back({"one_bit_bottom_up",
                     BmpFile({3, 2, 1}, {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00},
                             {0x20, 0, 0, 0, 0xA0, 0, 0, 0}),
                     3, 2, {kBlue, kRed, kBlue, kRed, kRed, kBlue}});
    // 4 bits, top-down, three colours used; index 5 lies past the table and reads black.
    cases.push_back({"four_bits_top_down",
                     BmpFile({3, -2, 4, 3}, {0, 0, 0, 0, 0x00, 0xFF, 0x00, 0, 0x00, 0xFF, 0xFF, 0},
                             {0x21, 0x00, 0, 0, 0x02, 0x50, 0, 0}),
                     3, 2, {kYellow, kGreen, kBlack, kBlack, kYellow, kBlack}});
    // 8 bits, 256 entries: 0 white, 7 grey, the rest black.
    Bytes table(1024, 0);
    table[0] = table[1] = table[2] = 0xFF;
    table[28] = table[29] = table[30] = 0x80;
    cases.push_back({"eight_bits_bottom_up", BmpFile({2, 2, 8}, table, {7, 0, 0, 0, 0, 200, 0, 0}), 2, 2,
                     {kWhite, kBlack, kGrey, kWhite}});
    // 24 bits, blue-green-red triples, rows padded to 4 bytes.
    cases.push_back({"twenty_four_bits",
                     BmpFile({2, 2, 24}, {},
                             {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0, 0, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0}),
                     2, 2, {kRed, kGreen, kBlue, kWhite}});
    // The old 12-byte header: 16-bit sizes and 3-byte table entries.
    Bytes core = {'B', 'M'};
    Le32(&core, 14 + 12 + 6 + 4);
    Le16(&core, 0);
    Le16(&core, 0);
    Le32(&core, 14 + 12 + 6);
    Le32(&core, 12);
    Le16(&core, 2);
    Le16(&core, 1);
    Le16(&core, 1);
    Le16(&core, 1);
    core.insert(core.end(), {0, 0, 0, 0xFF, 0xFF, 0xFF, 0x40, 0, 0, 0});
    cases.push_back({"core_header", core, 2, 1, {kBlack, kWhite}});
    return cases;
}

TEST(GdiBmp, reads_the_fixtures_of_every_bit_count) {
    for (const ReadCase& c : ReadCases()) {
        DecodedImage image;
        std::string error;
        ASSERT_TRUE(DecodeBmp(c.file, &image, &error)) << c.name << ": " << error;
        EXPECT_EQ(image.width, c.width) << c.name;
        EXPECT_EQ(image.height, c.height) << c.name;
        EXPECT_EQ(image.pixels, c.pixels) << c.name;
    }
}

TEST(GdiBmp, refuses_truncated_and_oversized_headers_with_a_clear_error) {
    const Bytes good = BmpFile({3, 2, 1}, {0, 0, 0xFF, 0, 0xFF, 0, 0, 0}, {0x20, 0, 0, 0, 0xA0, 0, 0, 0});
    auto with = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        Bytes b = good;
        for (std::size_t i = 0; i < bytes.size(); ++i) b[at + i] = bytes[i];
        return b;
    };
    auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)); };
    struct Case {
        const char* name;
        Bytes file;
        const char* error;
    };
    const Case cases[] = {
        {"ten bytes", cut(10), "truncated BMP file header"},
        {"other magic", with(0, {'P', 'K'}), "not a BMP file"},
        {"header of 200 bytes", with(14, {200, 0, 0, 0}), "unsupported BMP info header size 200"},
        {"huge header size", with(14, {0xFF, 0xFF, 0xFF, 0xFF}), "unsupported BMP info header size"},
        {"header cut short", cut(30), "truncated BMP info header"},
        {"too wide", with(18, {0x40, 0x9C, 0, 0}), "BMP image too large: 40000 x 2"},
        {"too high top-down", with(22, {0xC0, 0x63, 0xFF, 0xFF}), "BMP image too large"},
        {"no pixels", with(18, {0, 0, 0, 0}), "BMP image without pixels"},
        {"two planes", with(26, {2, 0}), "BMP image with 2 planes"},
        {"sixteen bits", with(28, {16, 0}), "unsupported BMP bit count 16"},
        {"run-length encoded", with(30, {1, 0, 0, 0}), "compressed BMP images are not supported"},
        {"table too large", with(46, {3, 0, 0, 0}), "BMP colour table larger than its bit count allows"},
        {"table cut short", cut(58), "truncated BMP colour table"},
        {"pixels cut short", cut(good.size() - 1), "truncated BMP pixel data"},
        {"pixels inside the headers", with(10, {20, 0, 0, 0}), "BMP pixel offset inside its headers"},
    };
    for (const Case& c : cases) {
        DecodedImage image;
        std::string error;
        EXPECT_FALSE(DecodeBmp(c.file, &image, &error)) << c.name;
        EXPECT_THAT(error, ::testing::HasSubstr(c.error)) << c.name;
    }
}

// Top row: white, red, blue; bottom row: black, green, grey.
void PaintSixColours(ImageSurface& s) {
    DeviceContext& dc = s.BeginPaint();
    const COLORREF colours[] = {kWhite, kRed, kBlue, kBlack, kGreen, kGrey};
    for (int i = 0; i < 6; ++i) dc.SetPixel(i % 3, i / 3, colours[i]);
    s.EndPaint();
}

TEST(GdiBmp, eight_bit_dib_file_is_byte_exact) {
    ImageSurface image(3, 2);
    PaintSixColours(image);
    const std::optional<Dib> dib = GetDibBits(image.AsBitmap(), 8);
    ASSERT_TRUE(dib);

    Bytes expected = {'B', 'M'};
    Le32(&expected, 1086);  // 14 + 40 + 256 x 4 + 2 rows of 4 bytes
    Le32(&expected, 0);
    Le32(&expected, 1078);
    for (std::uint32_t v : {40u, 3u, 2u}) Le32(&expected, v);
    Le16(&expected, 1);
    Le16(&expected, 8);
    for (std::uint32_t v : {0u, 8u, 0u, 0u, 0u, 0u}) Le32(&expected, v);
    // The default palette as blue, green, red, 0: ten colours at 0-9, ten at 246-255.
    const std::uint8_t low[10][3] = {{0x00, 0x00, 0x00}, {0x00, 0x00, 0x80}, {0x00, 0x80, 0x00}, {0x00, 0x80, 0x80},
                                     {0x80, 0x00, 0x00}, {0x80, 0x00, 0x80}, {0x80, 0x80, 0x00}, {0xC0, 0xC0, 0xC0},
                                     {0xC0, 0xDC, 0xC0}, {0xF0, 0xCA, 0xA6}};
    const std::uint8_t high[10][3] = {{0xF0, 0xFB, 0xFF}, {0xA4, 0xA0, 0xA0}, {0x80, 0x80, 0x80}, {0x00, 0x00, 0xFF},
                                      {0x00, 0xFF, 0x00}, {0x00, 0xFF, 0xFF}, {0xFF, 0x00, 0x00}, {0xFF, 0x00, 0xFF},
                                      {0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF}};
    for (const auto& q : low) expected.insert(expected.end(), {q[0], q[1], q[2], 0});
    expected.insert(expected.end(), 236 * 4, 0);
    for (const auto& q : high) expected.insert(expected.end(), {q[0], q[1], q[2], 0});
    // Bottom row first: black 0, green 250, grey 248; then white 255, red 249, blue 252.
    expected.insert(expected.end(), {0, 250, 248, 0, 255, 249, 252, 0});
    EXPECT_EQ(EncodeBmpFile(*dib), expected);

    test_support::TempDir dir;
    const std::string path = dir.Join("chart.bmp");
    ASSERT_EQ(WriteBmpFile(path, *dib), fs::Error::kSuccess);
    const std::string written = test_support::ReadFile(path);
    EXPECT_EQ(Bytes(written.begin(), written.end()), expected);
    EXPECT_NE(WriteBmpFile(dir.Join("no/such/folder.bmp"), *dib), fs::Error::kSuccess);

    DecodedImage back;
    std::string error;
    ASSERT_TRUE(DecodeBmp(expected, &back, &error)) << error;
    EXPECT_EQ(back.pixels, (std::vector<COLORREF>{kWhite, kRed, kBlue, kBlack, kGreen, kGrey}));
}

TEST(GdiBmp, dib_conversion_at_one_four_and_twenty_four_bits) {
    ImageSurface image(3, 2);
    PaintSixColours(image);
    struct Case {
        int bits;
        std::size_t table;
        Bytes rows;  // bottom row first
    };
    const Case cases[] = {
        // Nearest of black and white: grey is nearer white.
        {1, 2, {0x20, 0, 0, 0, 0x80, 0, 0, 0}},
        // Sixteen colours: black 0, green 10, grey 8; white 15, red 9, blue 12.
        {4, 16, {0x0A, 0x80, 0, 0, 0xF9, 0xC0, 0, 0}},
        {24, 0, {0, 0, 0, 0, 0xFF, 0, 0x80, 0x80, 0x80, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::optional<Dib> dib = GetDibBits(image.AsBitmap(), c.bits);
        ASSERT_TRUE(dib) << c.bits;
        EXPECT_EQ(dib->header.biBitCount, c.bits);
        EXPECT_EQ(dib->colours.size(), c.table) << c.bits;
        EXPECT_EQ(DibColourCount(dib->header), c.table) << c.bits;
        EXPECT_EQ(dib->bits, c.rows) << c.bits;
        DecodedImage back;
        std::string error;
        ASSERT_TRUE(DecodeBmp(EncodeBmpFile(*dib), &back, &error)) << error;
        EXPECT_EQ(back.width, 3);
    }
    EXPECT_FALSE(GetDibBits(image.AsBitmap(), 16));
    EXPECT_FALSE(GetDibBits(Bitmap(), 8));
    EXPECT_EQ(DibStride(3, 1), 4u);
    EXPECT_EQ(DibStride(33, 1), 8u);
    EXPECT_EQ(DibStride(5, 24), 16u);
}

TEST(GdiBmp, png_and_bmp_files_load_as_bitmaps_and_icons_keep_their_transparency) {
    test_support::TempDir dir;
    ImageSurface image(3, 2);
    PaintSixColours(image);
    ASSERT_EQ(image.WritePng(dir.Join("six.png")), fs::Error::kSuccess);
    ASSERT_EQ(WriteBmpFile(dir.Join("six.bmp"), *GetDibBits(image.AsBitmap(), 24)), fs::Error::kSuccess);
    for (const char* name : {"six.png", "SIX.BMP"}) {
        std::string error;
        const Bitmap bitmap = LoadImageFile(dir.Join(name), &error);
        ASSERT_TRUE(bitmap) << name << ": " << error;
        EXPECT_EQ(GetBitmapSize(bitmap), (Size{3, 2}));
        auto dc = CreateCompatibleDC(nullptr);
        dc->Select(bitmap);
        EXPECT_EQ(dc->GetPixel(1, 0), kRed) << name;
        EXPECT_EQ(dc->GetPixel(2, 1), kGrey) << name;
        dc.reset();
        DeleteObject(bitmap);
    }
    std::string error;
    EXPECT_FALSE(LoadImageFile(dir.Join("missing.png"), &error));
    EXPECT_THAT(error, ::testing::HasSubstr("cannot read"));

    // An icon: the left half opaque red, the right half clear, drawn over blue.
    ASSERT_TRUE(gdi_test::WriteHalfClearPng(dir.Join("icon.png")));
    const Bitmap icon = LoadImageFile(dir.Join("icon.png"), &error);
    ASSERT_TRUE(icon) << error;
    ImageSurface surface(6, 4);
    DeviceContext& dc = surface.BeginPaint();
    const Brush blue = CreateSolidBrush(kBlue);
    dc.FillRect(Rect{0, 0, 6, 4}, blue);
    EXPECT_TRUE(dc.DrawIcon(1, 0, icon));
    surface.EndPaint();
    const std::vector<std::string> expected = {
        "brrbbb",
        "brrbbb",
        "brrbbb",
        "brrbbb",
    };
    EXPECT_EQ(gdi_test::Joined(gdi_test::PixelArt(surface)), gdi_test::Joined(expected));
    DeleteObject(blue);
    DeleteObject(icon);
}

}  // namespace
}  // namespace platform::gdi
