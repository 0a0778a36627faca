// The JPEG library as its callers use it: libQJPG32.so loaded by name from beside the running
// program, its two entry points looked up by name; a BMP fixture of each bit count the library
// reads converted to JPEG and decoded apart from it, a JPEG made apart from it converted to a
// 24-bit BMP, and the conversions that must fail without leaving a file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fs/file_system.h"
#include "platform/fs/path.h"
#include "platform/gdi/dib.h"
#include "platform/jpeg/qjpg32.h"
#include "platform/process/shared_library.h"
#include "tests/platform/jpeg/jpeg_codec.h"
#include "tests/support/temp_dir.h"

namespace {

namespace jpeg = platform::jpeg;
namespace gdi = platform::gdi;
using Bytes = std::string;

void Le16(Bytes* b, std::uint16_t v) {
    b->push_back(static_cast<char>(v & 0xFF));
    b->push_back(static_cast<char>(v >> 8));
}
void Le32(Bytes* b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A BMP file laid out by hand: "BM", sizes, the 40-byte header, the table (blue, green, red,
// 0 per entry) and the rows, bottom row first, padded to 4 bytes.
Bytes BmpFile(int width, int height, int bits, const std::vector<std::uint32_t>& table, const Bytes& rows) {
    Bytes b = "BM";
    const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(table.size());
    Le32(&b, offset + static_cast<std::uint32_t>(rows.size()));
    Le32(&b, 0);
    Le32(&b, offset);
    Le32(&b, 40);
    Le32(&b, static_cast<std::uint32_t>(width));
    Le32(&b, static_cast<std::uint32_t>(height));
    Le16(&b, 1);
    Le16(&b, static_cast<std::uint16_t>(bits));
    Le32(&b, 0);
    Le32(&b, static_cast<std::uint32_t>(rows.size()));
    Le32(&b, 0);
    Le32(&b, 0);
    Le32(&b, static_cast<std::uint32_t>(table.size()));
    Le32(&b, 0);
    for (std::uint32_t c : table) {  // c is 0x00BBGGRR
        b.push_back(static_cast<char>((c >> 16) & 0xFF));
        b.push_back(static_cast<char>((c >> 8) & 0xFF));
        b.push_back(static_cast<char>(c & 0xFF));
        b.push_back(0);
    }
    return b + rows;
}

constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr int kTolerance = 40;

class JpegLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(library_.Open(jpeg::kLibraryFile)) << library_.error();
        to_jpeg_ = library_.FindFunction<jpeg::BmpToJpegFunction>(jpeg::kBmpToJpegExport);
        to_bmp_ = library_.FindFunction<jpeg::JpegToBmpFunction>(jpeg::kJpegToBmpExport);
        ASSERT_NE(to_jpeg_, nullptr) << library_.error();
        ASSERT_NE(to_bmp_, nullptr) << library_.error();
    }

    // 16 x 16 pixels in four quadrants: red top left, blue top right, white bottom left, black
    // bottom right; quadrants of 8 pixels keep JPEG's blocks of one colour each.
    static std::uint32_t Quadrant(int x, int y) {
        if (y < 8) return x < 8 ? kRed : kBlue;
        return x < 8 ? kWhite : kBlack;
    }

    // The four quadrants' centres of a decoded image.
    static void ExpectQuadrants(const test_support::RgbImage& image) {
        ASSERT_EQ(image.width, 16);
        ASSERT_EQ(image.height, 16);
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{3, 3}, {12, 3}, {3, 12}, {12, 12}}) {
            EXPECT_TRUE(test_support::Near(image.At(x, y), Quadrant(x, y), kTolerance))
                << "pixel " << x << "," << y << " is " << std::hex << image.At(x, y);
        }
    }

    platform::process::SharedLibrary library_;
    jpeg::BmpToJpegFunction to_jpeg_ = nullptr;
    jpeg::JpegToBmpFunction to_bmp_ = nullptr;
    test_support::TempDir dir_;
};

TEST_F(JpegLibraryTest, LoadsByNameFromBesideTheProgram) {
    char program[4096];
    const ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
    ASSERT_GT(n, 0);
    program[n] = '\0';
    EXPECT_EQ(platform::fs::DirName(library_.path()), platform::fs::DirName(program)) << library_.path();
}

// Each bit count the library reads, with the quadrants drawn from its table (24 bits: none).
TEST_F(JpegLibraryTest, BmpOfEveryBitCountBecomesAJpegOfItsPixels) {
    struct Case {
        int bits;
        std::vector<std::uint32_t> table;
    };
    const std::vector<Case> cases = {
        {4, {kRed, kBlue, kWhite, kBlack}},
        {8, {kBlack, kRed, kBlue, kWhite}},
        {24, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bits " + std::to_string(c.bits));
        const auto index = [&](std::uint32_t colour) {
            for (std::size_t i = 0; i < c.table.size(); ++i) {
                if (c.table[i] == colour) return static_cast<int>(i);
            }
            return 0;
        };
        const std::size_t stride = gdi::DibStride(16, c.bits);
        Bytes rows;
        for (int row = 0; row < 16; ++row) {
            const int y = 15 - row;  // bottom row first
            Bytes line(stride, '\0');
            for (int x = 0; x < 16; ++x) {
                const std::uint32_t colour = Quadrant(x, y);
                if (c.bits == 24) {
                    line[3 * x] = static_cast<char>((colour >> 16) & 0xFF);
                    line[3 * x + 1] = static_cast<char>((colour >> 8) & 0xFF);
                    line[3 * x + 2] = static_cast<char>(colour & 0xFF);
                } else if (c.bits == 8) {
                    line[x] = static_cast<char>(index(colour));
                } else {
                    line[x / 2] = static_cast<char>(line[x / 2] | (x % 2 == 0 ? index(colour) << 4 : index(colour)));
                }
            }
            rows += line;
        }
        const std::string bmp = dir_.WriteFile("in" + std::to_string(c.bits) + ".bmp", BmpFile(16, 16, c.bits, c.table, rows));
        const std::string out = dir_.Join("out" + std::to_string(c.bits) + ".jpg");
        ASSERT_EQ(to_jpeg_(bmp.c_str(), out.c_str()), 1);
        test_support::RgbImage image;
        ASSERT_TRUE(test_support::DecodeJpegFile(out, &image));
        ExpectQuadrants(image);
    }
}

TEST_F(JpegLibraryTest, JpegBecomesA24BitBmpBottomRowFirst) {
    test_support::RgbImage source{16, 16, {}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::uint32_t c = Quadrant(x, y);
            source.rgb.push_back(static_cast<std::uint8_t>(c & 0xFF));
            source.rgb.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
            source.rgb.push_back(static_cast<std::uint8_t>((c >> 16) & 0xFF));
        }
    }
    const std::string in = dir_.Join("in.jpg");
    ASSERT_TRUE(test_support::EncodeJpegFile(in, source));
    const std::string out = dir_.Join("out.bmp");
    ASSERT_EQ(to_bmp_(in.c_str(), out.c_str()), 1);

    const std::string bytes = test_support::ReadFile(out);
    ASSERT_EQ(bytes.size(), 14u + 40u + 16u * 48u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at])) |
               (static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8) |
               (static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 2])) << 16) |
               (static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24);
    };
    EXPECT_EQ(u32(2), bytes.size());
    EXPECT_EQ(u32(10), 54u) << "no colour table at 24 bits";
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 16u);
    EXPECT_EQ(u32(22), 16u) << "positive height: bottom row first";
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[28]), 24);

    gdi::DecodedImage image;
    std::string error;
    ASSERT_TRUE(gdi::DecodeBmp(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &image, &error))
        << error;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{3, 3}, {12, 3}, {3, 12}, {12, 12}}) {
        EXPECT_TRUE(test_support::Near(image.pixels[static_cast<std::size_t>(y * 16 + x)], Quadrant(x, y), kTolerance))
            << x << "," << y;
    }
}

TEST_F(JpegLibraryTest, FailedConversionsAnswerZeroAndLeaveNoFile) {
    const std::string good_bmp = dir_.WriteFile("good.bmp", BmpFile(1, 1, 24, {}, Bytes("\xFF\x00\x00\x00", 4)));
    const std::string truncated = dir_.WriteFile("cut.bmp", BmpFile(1, 1, 24, {}, Bytes("\xFF\x00\x00\x00", 4)).substr(0, 40));
    const std::string text = dir_.WriteFile("text.jpg", "not a picture");
    const std::string empty = dir_.WriteFile("empty.jpg", "");
    test_support::RgbImage small{8, 8, std::vector<std::uint8_t>(8 * 8 * 3, 200)};
    ASSERT_TRUE(test_support::EncodeJpegFile(dir_.Join("whole.jpg"), small));
    const std::string whole = test_support::ReadFile(dir_.Join("whole.jpg"));
    const std::string cut_jpeg = dir_.WriteFile("cut.jpg", whole.substr(0, whole.size() / 3));

    struct Case {
        const char* what;
        bool to_jpeg;
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"missing BMP", true, dir_.Join("none.bmp"), dir_.Join("a.jpg")},
        {"truncated BMP", true, truncated, dir_.Join("b.jpg")},
        {"text as BMP", true, text, dir_.Join("c.jpg")},
        {"JPEG into a missing directory", true, good_bmp, dir_.Join("no/such/d.jpg")},
        {"missing JPEG", false, dir_.Join("none.jpg"), dir_.Join("e.bmp")},
        {"empty JPEG", false, empty, dir_.Join("f.bmp")},
        {"text as JPEG", false, text, dir_.Join("g.bmp")},
        {"truncated JPEG", false, cut_jpeg, dir_.Join("h.bmp")},
        {"BMP into a missing directory", false, dir_.Join("whole.jpg"), dir_.Join("no/such/i.bmp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int result = c.to_jpeg ? to_jpeg_(c.in.c_str(), c.out.c_str()) : to_bmp_(c.in.c_str(), c.out.c_str());
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(platform::fs::FileExists(c.out));
    }
    EXPECT_EQ(to_jpeg_(nullptr, dir_.Join("j.jpg").c_str()), 0);
    EXPECT_EQ(to_bmp_(dir_.Join("whole.jpg").c_str(), nullptr), 0);
}

}  // namespace
