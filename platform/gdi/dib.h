#pragma once
// Device-independent bitmaps: a bitmap's pixels at 1, 4, 8 or 24 bits per pixel with their
// colour table, the BMP file that holds them (a 14-byte "BM" header, the 40-byte info header, the
// colour table and the rows, bottom row first, each padded to 4 bytes), and the reading of BMP
// files of 1, 4, 8 and 24 bits, bottom-up or top-down, with the 40-byte header or the old
// 12-byte one.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/error.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"

namespace platform::gdi {

constexpr std::size_t kBitmapFileHeaderSize = 14;
constexpr std::size_t kBitmapInfoHeaderSize = 40;
constexpr std::size_t kBitmapCoreHeaderSize = 12;
constexpr std::uint32_t BI_RGB = 0;

struct BITMAPINFOHEADER {
    std::uint32_t biSize = kBitmapInfoHeaderSize;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;  // positive: bottom row first
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = BI_RGB;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

struct RGBQUAD {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
};

struct Dib {
    BITMAPINFOHEADER header;
    std::vector<RGBQUAD> colours;
    std::vector<std::uint8_t> bits;
};

// Entries of a colour table: biClrUsed when it is not 0, else 2, 16 or 256 for 1, 4 or 8 bits
// per pixel, else none.
std::uint32_t DibColourCount(const BITMAPINFOHEADER& header);
// Bytes of one row: whole 32-bit words.
std::size_t DibStride(int width, int bits_per_pixel);

// The pixels of a bitmap as a bottom-up DIB (BI_RGB). 1 bit: black and white; 4 bits: the 16
// colours of SixteenColours; 8 bits: a 256-entry table holding the palette's colours, which for
// the default palette (or no palette) are its 20 colours at 0-9 and 246-255 with black between;
// 24 bits: no table. Each pixel takes the nearest colour of the table. Nothing for another bit
// count or a handle that names no bitmap.
std::optional<Dib> GetDibBits(Bitmap bitmap, int bits_per_pixel, Palette palette = Palette());

// The BMP file of a DIB, and writing it; a file that cannot be made or a short write fails.
std::vector<std::uint8_t> EncodeBmpFile(const Dib& dib);
fs::Error WriteBmpFile(std::string_view path, const Dib& dib);

// An image read from a file: pixels top row first, each a COLORREF.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
};

// Reads a BMP file's bytes. False, with the reason in `error`, for anything but a whole BMP
// file of 1, 4, 8 or 24 bits without compression, no side above 32767 pixels.
bool DecodeBmp(std::span<const std::uint8_t> bytes, DecodedImage* image, std::string* error);

// A bitmap from a BMP or PNG file (PNG keeps its transparency, for icons); the null handle,
// with the reason in `error`, when the file cannot be read or decoded.
Bitmap LoadImageFile(std::string_view path, std::string* error);

}  // namespace platform::gdi
