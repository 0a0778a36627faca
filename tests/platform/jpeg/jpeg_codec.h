#pragma once
// JPEG files read and written by the tests straight through libjpeg, apart from the library
// under test: pixels top row first, red, green, blue per pixel.

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    // The pixel's colour as 0x00BBGGRR.
    std::uint32_t At(int x, int y) const;
};

// False when the file cannot be read or is not a whole JPEG file.
bool DecodeJpegFile(const std::string& path, RgbImage* image);
// False when the file cannot be written.
bool EncodeJpegFile(const std::string& path, const RgbImage& image, int quality = 95);

// Whether two colours differ by at most `tolerance` in each component (JPEG is lossy).
bool Near(std::uint32_t a, std::uint32_t b, int tolerance);

}  // namespace test_support
