#include "engine/reports/chart_bitmap.h"

#include <array>

#include "platform/fs/file.h"
#include "platform/fs/file_system.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/dib.h"

namespace engine {
namespace {

namespace gdi = platform::gdi;
namespace fs = platform::fs;

std::uint32_t Get32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t Get16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

bool CoreHeader(std::span<const std::uint8_t> block) {
    return block.size() >= 4 && Get32(block, 0) == gdi::kBitmapCoreHeaderSize;
}

int RoundedBitCount(int bits) {
    if (bits <= 1) return 1;
    if (bits <= 4) return 4;
    if (bits <= 8) return 8;
    return 24;
}

}  // namespace

std::vector<std::uint8_t> BitmapToDib(gdi::DeviceContext* dc, gdi::Bitmap bitmap, std::uint32_t compression,
                                      int bits_per_pixel, gdi::Palette palette) {
    (void)dc;  // the pixels come from the bitmap itself: every bitmap of the layer is in colour
    if (compression != gdi::BI_RGB || bits_per_pixel < 0) return {};
    const int bits = bits_per_pixel == 0 ? 24 : RoundedBitCount(bits_per_pixel);
    const std::optional<gdi::Dib> dib = gdi::GetDibBits(bitmap, bits, palette);
    if (!dib) return {};
    // The file's bytes less its 14-byte header are the block.
    std::vector<std::uint8_t> block = gdi::EncodeBmpFile(*dib);
    block.erase(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(gdi::kBitmapFileHeaderSize));
    return block;
}

std::uint32_t DibColorCount(std::span<const std::uint8_t> block) {
    std::uint32_t used = 0;
    std::uint16_t bits = 0;
    if (CoreHeader(block)) {
        if (block.size() < gdi::kBitmapCoreHeaderSize) return 0;
        bits = Get16(block, 10);
    } else {
        if (block.size() < gdi::kBitmapInfoHeaderSize) return 0;
        bits = Get16(block, 14);
        used = Get32(block, 32);
    }
    if (used != 0) return used;
    switch (bits) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

std::uint32_t DibPaletteSize(std::span<const std::uint8_t> block) {
    return DibColorCount(block) * (CoreHeader(block) ? 3u : 4u);
}

std::size_t WriteHugeBlock(fs::File& file, const std::uint8_t* buffer, std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        const std::size_t piece = std::min(kHugeBlockPiece, size - written);
        std::size_t done = 0;
        if (!fs::Succeeded(file.Write(buffer + written, piece, &done)) || done != piece) return 0;
        written += piece;
    }
    return size;
}

int SaveDibFile(const std::string& file_name, std::span<const std::uint8_t> block) {
    if (block.size() < 4) return 0;
    const std::uint32_t header_size = Get32(block, 0);
    std::array<std::uint8_t, gdi::kBitmapFileHeaderSize> header{};
    const auto put32 = [&header](std::size_t at, std::uint32_t v) {
        for (std::size_t i = 0; i < 4; ++i) header[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, static_cast<std::uint32_t>(block.size() + gdi::kBitmapFileHeaderSize));
    put32(10, static_cast<std::uint32_t>(gdi::kBitmapFileHeaderSize) + header_size + DibPaletteSize(block));

    fs::File file;
    if (!fs::Succeeded(file.Open(file_name, fs::Access::kWrite, fs::Share::kNone, fs::Disposition::kCreateAlways))) {
        return 0;
    }
    std::size_t done = 0;
    if (!fs::Succeeded(file.Write(header.data(), header.size(), &done)) || done != header.size()) return 0;
    if (!block.empty() && WriteHugeBlock(file, block.data(), block.size()) != block.size()) return 0;
    return 1;
}

}  // namespace engine
