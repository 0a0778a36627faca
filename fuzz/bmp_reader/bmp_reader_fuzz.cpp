// Fuzzes the BMP reader with arbitrary bytes. What it reads must be a whole image within its
// limits, and must read back the same after being written again as a 24-bit file.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/gdi/dib.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::gdi;
    DecodedImage image;
    std::string error;
    if (!DecodeBmp(std::span<const std::uint8_t>(data, size), &image, &error)) {
        Check(!error.empty());
        return 0;
    }
    Check(image.width >= 1 && image.width <= 32767 && image.height >= 1 && image.height <= 32767);
    Check(image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));

    Dib dib;
    dib.header.biWidth = image.width;
    dib.header.biHeight = image.height;
    dib.header.biBitCount = 24;
    const std::size_t stride = DibStride(image.width, 24);
    dib.bits.assign(stride * static_cast<std::size_t>(image.height), 0);
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* row = &dib.bits[stride * static_cast<std::size_t>(image.height - 1 - y)];
        for (int x = 0; x < image.width; ++x) {
            const COLORREF c = image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                            static_cast<std::size_t>(x)];
            row[3 * x] = BlueOf(c);
            row[3 * x + 1] = GreenOf(c);
            row[3 * x + 2] = RedOf(c);
        }
    }
    DecodedImage again;
    Check(DecodeBmp(EncodeBmpFile(dib), &again, &error));
    Check(again.width == image.width && again.height == image.height && again.pixels == image.pixels);
    return 0;
}
