#pragma once
// The chart picture as a device-independent bitmap: its pixels taken from a device context's
// bitmap into one block (the 40-byte BITMAPINFOHEADER, the colour table, the rows bottom row
// first), and that block saved as a BMP file behind the 14-byte "BM" header.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi/objects.h"

namespace platform::fs {
class File;
}
namespace platform::gdi {
class DeviceContext;
}

namespace engine {

// Pieces of this size at most go to one write.
inline constexpr std::size_t kHugeBlockPiece = 32767;

// The bitmap's pixels at 1, 4, 8 or 24 bits per pixel (a count in between rounds up; 0 takes
// the bitmap's own, 24), an 8-bit table from the palette (the 20 colours of the default palette
// when none is given). Only uncompressed pixels (compression 0) are made; empty for anything
// else, or a handle that names no bitmap.
std::vector<std::uint8_t> BitmapToDib(platform::gdi::DeviceContext* dc, platform::gdi::Bitmap bitmap,
                                      std::uint32_t compression, int bits_per_pixel,
                                      platform::gdi::Palette palette = platform::gdi::Palette());

// Entries of the block's colour table: biClrUsed when set, else 2, 16 or 256 for 1, 4 or 8 bits
// per pixel, none for more. Reads the 40-byte header and the old 12-byte one; 0 for a block too
// short to hold its header.
std::uint32_t DibColorCount(std::span<const std::uint8_t> block);
// Bytes of the colour table: 4 per entry (3 with the old 12-byte header).
std::uint32_t DibPaletteSize(std::span<const std::uint8_t> block);

// 1 when the whole file was written; 0 when it cannot be created or a write falls short.
int SaveDibFile(const std::string& file_name, std::span<const std::uint8_t> block);

// Writes the buffer in pieces of kHugeBlockPiece bytes; the size, or 0 when a piece falls short.
std::size_t WriteHugeBlock(platform::fs::File& file, const std::uint8_t* buffer, std::size_t size);

}  // namespace engine
