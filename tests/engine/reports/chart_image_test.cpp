// The chart page's picture as files: the device-independent bitmap byte for byte against a
// fixture laid out from the BMP format's tables, its colour table sizes and refusals, and the
// JPEG that the JPEG library makes of a drawn chart, with the temporary bitmap gone in every
// case.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/temp_directory.h"
#include "engine/reports/chart_bitmap.h"
#include "engine/reports/chart_image.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_writer.h"
#include "platform/fs/file.h"
#include "platform/fs/file_system.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/image_surface.h"
#include "platform/jpeg/qjpg32.h"
#include "platform/process/program_lookup.h"
#include "tests/engine/reports/chart_timeline.h"
#include "tests/engine/reports/reports_fixture.h"
#include "tests/platform/jpeg/jpeg_codec.h"

namespace reports_test {
namespace {

namespace gdi = platform::gdi;
namespace fs = platform::fs;
using Bytes = std::vector<uint8_t>;

void Le16(Bytes* b, uint16_t v) {
    b->push_back(static_cast<uint8_t>(v));
    b->push_back(static_cast<uint8_t>(v >> 8));
}
void Le32(Bytes* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The 20 colours of the default palette as (red, green, blue), in its order: entries 0-9 and
// 246-255 of an 8-bit colour table, black between.
constexpr uint8_t kDefaultPalette[20][3] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00}, {0x00, 0x00, 0x80},
    {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0}, {0xC0, 0xDC, 0xC0}, {0xA6, 0xCA, 0xF0},
    {0xFF, 0xFB, 0xF0}, {0xA0, 0xA0, 0xA4}, {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00},
    {0xFF, 0xFF, 0x00}, {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

// 3 x 2 pixels at 8 bits: the top row black, bright red, white; the bottom row bright blue,
// grey, dark green.
Bytes ThreeByTwoFixture() {
    Bytes b = {'B', 'M'};
    Le32(&b, 14 + 40 + 256 * 4 + 2 * 4);  // file size
    Le16(&b, 0);
    Le16(&b, 0);
    Le32(&b, 14 + 40 + 256 * 4);  // offset of the bits
    Le32(&b, 40);
    Le32(&b, 3);
    Le32(&b, 2);
    Le16(&b, 1);
    Le16(&b, 8);
    Le32(&b, 0);      // no compression
    Le32(&b, 2 * 4);  // rows of 3 bytes padded to 4
    Le32(&b, 0);
    Le32(&b, 0);
    Le32(&b, 0);
    Le32(&b, 0);
    for (int i = 0; i < 256; ++i) {
        const int entry = i < 10 ? i : (i >= 246 ? i - 236 : -1);
        if (entry < 0) {
            Le32(&b, 0);
            continue;
        }
        b.push_back(kDefaultPalette[entry][2]);
        b.push_back(kDefaultPalette[entry][1]);
        b.push_back(kDefaultPalette[entry][0]);
        b.push_back(0);
    }
    b.insert(b.end(), {252, 248, 2, 0});   // bottom row first: blue 16, grey 12, dark green 2
    b.insert(b.end(), {0, 249, 255, 0});   // black 0, red 13, white 19
    return b;
}

class ChartImageTest : public ReportsTest {
  protected:
    ChartImageTest() {
        EXPECT_TRUE(engine::MakeEngineTempDirectory());
        params_.Since = static_cast<int32_t>(kSomeTime);
        params_.Until = static_cast<int32_t>(kSomeTime + 86400);
        params_.TrafficValue = 0xFFFFFFFF;
    }
    ~ChartImageTest() override { engine::SetJpegLibraryFile(platform::jpeg::kLibraryFile); }

    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(engine::EngineTempDirectory())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    std::string Dir() const { return site_.root().ProgramDir(); }

    test_support::TempDir dir_;
};

TEST_F(ChartImageTest, ThreeByTwoBitmapIsSavedByteForByte) {
    gdi::ImageSurface surface(3, 2);
    ASSERT_TRUE(surface.IsValid());
    auto dc = surface.CreateDeviceContext();
    dc->SetPixel(0, 0, gdi::Rgb(0, 0, 0));
    dc->SetPixel(1, 0, gdi::Rgb(0xFF, 0, 0));
    dc->SetPixel(2, 0, gdi::Rgb(0xFF, 0xFF, 0xFF));
    dc->SetPixel(0, 1, gdi::Rgb(0, 0, 0xFF));
    dc->SetPixel(1, 1, gdi::Rgb(0x80, 0x80, 0x80));
    dc->SetPixel(2, 1, gdi::Rgb(0, 0x80, 0));
    const Bytes block = engine::BitmapToDib(dc.get(), surface.AsBitmap(), gdi::BI_RGB, 8);
    ASSERT_EQ(block.size(), 40u + 1024u + 8u);
    const std::string file = dir_.Join("chart.bmp");
    ASSERT_EQ(engine::SaveDibFile(file, block), 1);
    const std::string written = test_support::ReadFile(file);
    EXPECT_EQ(Bytes(written.begin(), written.end()), ThreeByTwoFixture());
}

TEST_F(ChartImageTest, BitCountsRoundUpAndOnlyUncompressedBitsAreMade) {
    gdi::ImageSurface surface(5, 1);
    auto dc = surface.CreateDeviceContext();
    const std::pair<int, uint16_t> cases[] = {{1, 1}, {2, 4}, {3, 4}, {5, 8}, {8, 8}, {16, 24}, {32, 24}, {0, 24}};
    for (const auto& [asked, made] : cases) {
        const Bytes block = engine::BitmapToDib(dc.get(), surface.AsBitmap(), gdi::BI_RGB, asked);
        ASSERT_GE(block.size(), 40u) << asked;
        EXPECT_EQ(block[14] | (block[15] << 8), made) << asked;
        EXPECT_EQ(block.size(), 40u + engine::DibPaletteSize(block) + gdi::DibStride(5, made)) << asked;
    }
    EXPECT_TRUE(engine::BitmapToDib(dc.get(), surface.AsBitmap(), 1, 8).empty()) << "compressed";
    EXPECT_TRUE(engine::BitmapToDib(dc.get(), gdi::Bitmap(), gdi::BI_RGB, 8).empty()) << "no bitmap";
}

TEST_F(ChartImageTest, ColourTablesBySizeOfHeaderBitsAndColoursUsed) {
    const auto info = [](uint16_t bits, uint32_t used) {
        Bytes b;
        Le32(&b, 40);
        Le32(&b, 1);
        Le32(&b, 1);
        Le16(&b, 1);
        Le16(&b, bits);
        for (int i = 0; i < 4; ++i) Le32(&b, 0);
        Le32(&b, used);
        Le32(&b, 0);
        return b;
    };
    const auto core = [](uint16_t bits) {
        Bytes b;
        Le32(&b, 12);
        Le16(&b, 1);
        Le16(&b, 1);
        Le16(&b, 1);
        Le16(&b, bits);
        return b;
    };
    struct Case {
        Bytes block;
        uint32_t colours;
        uint32_t bytes;
    };
    const Case cases[] = {
        {info(1, 0), 2, 8},     {info(4, 0), 16, 64},  {info(8, 0), 256, 1024}, {info(24, 0), 0, 0},
        {info(8, 7), 7, 28},    {info(24, 3), 3, 12},  {core(1), 2, 6},          {core(8), 256, 768},
        {core(24), 0, 0},       {Bytes(20, 0), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::DibColorCount(c.block), c.colours);
        EXPECT_EQ(engine::DibPaletteSize(c.block), c.bytes);
    }
}

TEST_F(ChartImageTest, FilesThatCannotBeWrittenWholeFail) {
    const Bytes block = ThreeByTwoFixture();
    const std::span<const uint8_t> dib(block.data() + 14, block.size() - 14);
    EXPECT_EQ(engine::SaveDibFile(dir_.Join("no/such/chart.bmp"), dib), 0);
    EXPECT_EQ(engine::SaveDibFile("/dev/full", dib), 0) << "a short write";

    Bytes big(100000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
    fs::File file;
    ASSERT_EQ(file.Open(dir_.Join("big"), fs::Access::kWrite, fs::Share::kNone, fs::Disposition::kCreateAlways),
              fs::Error::kSuccess);
    EXPECT_EQ(engine::WriteHugeBlock(file, big.data(), big.size()), big.size());
    file.Close();
    const std::string back = test_support::ReadFile(dir_.Join("big"));
    EXPECT_EQ(Bytes(back.begin(), back.end()), big);
}

TEST_F(ChartImageTest, TheChartBecomesAJpegOfItsSizeAndNoBitmapRemains) {
    console::ReportParams params = params_;
    engine::ReportQueryContext context(params);
    engine::ReportWriter writer;
    context.writer = &writer;
    // A steady total of 37 thousand bytes: one straight black line across the plot.
    KeepTimeline(context, kSomeTime, {}, std::vector<uint64_t>(97, 37000));
    const std::string jpeg = dir_.Join("main.jpg");
    ASSERT_EQ(engine::WriteChartImage(context, jpeg, 500, 300), 1);

    test_support::RgbImage image;
    ASSERT_TRUE(test_support::DecodeJpegFile(jpeg, &image));
    ASSERT_EQ(image.width, 500);
    ASSERT_EQ(image.height, 300);
    EXPECT_TRUE(test_support::Near(image.At(0, 0), 0xFFFFFF, 8)) << std::hex << image.At(0, 0);
    EXPECT_TRUE(test_support::Near(image.At(499, 299), 0xFFFFFF, 8)) << std::hex << image.At(499, 299);
    int longest = 0;
    for (int y = 0; y < 300; ++y) {
        int dark = 0;
        for (int x = 0; x < 500; ++x) dark += test_support::Near(image.At(x, y), 0x000000, 80) ? 1 : 0;
        longest = std::max(longest, dark);
    }
    EXPECT_GT(longest, 250) << "the Total series' line runs across the plot in black";
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(ChartImageTest, WithoutTheLibraryOrAWritableJpegNothingIsWritten) {
    console::ReportParams params = params_;
    engine::ReportQueryContext context(params);
    engine::ReportWriter writer;
    context.writer = &writer;
    KeepTimeline(context, kSomeTime, {}, {5000, 6000});

    // The library copied into an installation directory of the test's own, then removed.
    const std::string installed = dir_.Join("libQJPG32.so");
    const std::string built = platform::process::FindBesideRunningProgram(platform::jpeg::kLibraryFile);
    ASSERT_FALSE(built.empty());
    ASSERT_EQ(fs::CopyFile(built, installed, false), fs::Error::kSuccess);
    engine::SetJpegLibraryFile(installed);
    const std::string first = dir_.Join("first.jpg");
    ASSERT_EQ(engine::WriteChartImage(context, first, 300, 200), 1) << "installed, it converts";
    ASSERT_EQ(fs::DeleteFile(installed), fs::Error::kSuccess);
    const std::string second = dir_.Join("second.jpg");
    EXPECT_EQ(engine::WriteChartImage(context, second, 300, 200), 0);
    EXPECT_FALSE(fs::FileExists(second));
    EXPECT_TRUE(TempFiles().empty());

    engine::SetJpegLibraryFile(platform::jpeg::kLibraryFile);
    const std::string nowhere = dir_.Join("no/such/main.jpg");
    EXPECT_EQ(engine::WriteChartImage(context, nowhere, 300, 200), 0) << "the conversion failed";
    EXPECT_FALSE(fs::FileExists(nowhere));
    EXPECT_EQ(engine::WriteChartImage(context, dir_.Join("empty.jpg"), 0, 200), 0) << "no image of no size";
    EXPECT_TRUE(TempFiles().empty());
}

}  // namespace
}  // namespace reports_test
