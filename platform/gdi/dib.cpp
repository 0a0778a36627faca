#include "platform/gdi/dib.h"

#include <cairo.h>

#include <cstring>
#include <utility>

#include "platform/fs/file.h"
#include "platform/fs/file_system.h"
#include "platform/gdi/colour.h"
#include "platform/gdi/object_table.h"
#include "platform/gdi/palette.h"

namespace platform::gdi {

namespace {

constexpr int kMaxSide = 32767;

void Put16(std::vector<std::uint8_t>* out, std::uint16_t v) {
    out->push_back(static_cast<std::uint8_t>(v));
    out->push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t Get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

RGBQUAD QuadOf(COLORREF c) { return RGBQUAD{BlueOf(c), GreenOf(c), RedOf(c), 0}; }

COLORREF PixelColour(const PixelImage& image, int x, int y) { return ColourOfPixel(image.Row(y)[x]); }

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

}  // namespace

std::uint32_t DibColourCount(const BITMAPINFOHEADER& header) {
    if (header.biClrUsed != 0) return header.biClrUsed;
    switch (header.biBitCount) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

std::size_t DibStride(int width, int bits_per_pixel) {
    return (static_cast<std::size_t>(bits_per_pixel) * static_cast<std::size_t>(width) + 31) / 32 * 4;
}

std::optional<Dib> GetDibBits(Bitmap bitmap, int bits_per_pixel, Palette palette) {
    if (bits_per_pixel != 1 && bits_per_pixel != 4 && bits_per_pixel != 8 && bits_per_pixel != 24) return std::nullopt;
    auto entry = LookUpObject(bitmap, ObjectKind::kBitmap);
    if (!entry) return std::nullopt;
    std::shared_ptr<PixelImage> image = std::get<BitmapData>(entry->data).pixels;
    if (!image) {
        image = PixelImage::Create(1, 1, false);
        if (!image) return std::nullopt;
    }
    const int width = image->Width();
    const int height = image->Height();

    // The table written to the file, and the entries a pixel may take (index, colour).
    std::vector<COLORREF> table;
    std::vector<int> candidates;
    if (bits_per_pixel == 1) {
        table = {Rgb(0, 0, 0), Rgb(255, 255, 255)};
    } else if (bits_per_pixel == 4) {
        table = SixteenColours();
    } else if (bits_per_pixel == 8) {
        std::vector<COLORREF> entries = GetPaletteEntries(palette);
        if (!palette || palette == Palette(GetStockObject(DEFAULT_PALETTE).Id()) || entries.empty()) {
            const std::vector<COLORREF> defaults = DefaultPaletteColours();
            table.assign(256, Rgb(0, 0, 0));
            for (int i = 0; i < 10; ++i) {
                table[static_cast<std::size_t>(i)] = defaults[static_cast<std::size_t>(i)];
                table[static_cast<std::size_t>(246 + i)] = defaults[static_cast<std::size_t>(10 + i)];
                candidates.push_back(i);
            }
            for (int i = 246; i < 256; ++i) candidates.push_back(i);
        } else {
            if (entries.size() > 256) entries.resize(256);
            table = entries;
            for (std::size_t i = 0; i < entries.size(); ++i) candidates.push_back(static_cast<int>(i));
            table.resize(256, Rgb(0, 0, 0));
        }
    }
    if (candidates.empty()) {
        for (std::size_t i = 0; i < table.size(); ++i) candidates.push_back(static_cast<int>(i));
    }
    std::vector<COLORREF> candidate_colours;
    for (int i : candidates) candidate_colours.push_back(table[static_cast<std::size_t>(i)]);

    Dib dib;
    dib.header.biWidth = width;
    dib.header.biHeight = height;
    dib.header.biBitCount = static_cast<std::uint16_t>(bits_per_pixel);
    const std::size_t stride = DibStride(width, bits_per_pixel);
    dib.header.biSizeImage = static_cast<std::uint32_t>(stride * static_cast<std::size_t>(height));
    for (COLORREF c : table) dib.colours.push_back(QuadOf(c));
    dib.bits.assign(stride * static_cast<std::size_t>(height), 0);

    image->Flush();
    COLORREF last_colour = 0xFFFFFFFFu;
    int last_index = 0;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = dib.bits.data() + stride * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const COLORREF c = PixelColour(*image, x, y);
            if (bits_per_pixel == 24) {
                row[3 * x] = BlueOf(c);
                row[3 * x + 1] = GreenOf(c);
                row[3 * x + 2] = RedOf(c);
                continue;
            }
            if (c != last_colour) {
                last_colour = c;
                last_index = candidates[static_cast<std::size_t>(NearestColour(candidate_colours, c))];
            }
            const int index = last_index;
            if (bits_per_pixel == 8) {
                row[x] = static_cast<std::uint8_t>(index);
            } else if (bits_per_pixel == 4) {
                row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
            } else {
                if (index) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return dib;
}

std::vector<std::uint8_t> EncodeBmpFile(const Dib& dib) {
    const std::size_t table_bytes = dib.colours.size() * 4;
    const std::size_t offset = kBitmapFileHeaderSize + kBitmapInfoHeaderSize + table_bytes;
    std::vector<std::uint8_t> out;
    out.reserve(offset + dib.bits.size());
    out.push_back('B');
    out.push_back('M');
    Put32(&out, static_cast<std::uint32_t>(offset + dib.bits.size()));
    Put16(&out, 0);
    Put16(&out, 0);
    Put32(&out, static_cast<std::uint32_t>(offset));
    const BITMAPINFOHEADER& h = dib.header;
    Put32(&out, static_cast<std::uint32_t>(kBitmapInfoHeaderSize));
    Put32(&out, static_cast<std::uint32_t>(h.biWidth));
    Put32(&out, static_cast<std::uint32_t>(h.biHeight));
    Put16(&out, h.biPlanes);
    Put16(&out, h.biBitCount);
    Put32(&out, h.biCompression);
    Put32(&out, h.biSizeImage);
    Put32(&out, static_cast<std::uint32_t>(h.biXPelsPerMeter));
    Put32(&out, static_cast<std::uint32_t>(h.biYPelsPerMeter));
    Put32(&out, h.biClrUsed);
    Put32(&out, h.biClrImportant);
    for (const RGBQUAD& q : dib.colours) {
        out.push_back(q.rgbBlue);
        out.push_back(q.rgbGreen);
        out.push_back(q.rgbRed);
        out.push_back(q.rgbReserved);
    }
    out.insert(out.end(), dib.bits.begin(), dib.bits.end());
    return out;
}

fs::Error WriteBmpFile(std::string_view path, const Dib& dib) {
    const std::vector<std::uint8_t> bytes = EncodeBmpFile(dib);
    fs::File file;
    fs::Error e = file.Open(path, fs::Access::kWrite, fs::Share::kNone, fs::Disposition::kCreateAlways);
    if (e != fs::Error::kSuccess) return e;
    std::size_t done = 0;
    e = file.Write(bytes.data(), bytes.size(), &done);
    if (e != fs::Error::kSuccess) return e;
    return done == bytes.size() ? fs::Error::kSuccess : fs::Error::kWriteFault;
}

bool DecodeBmp(std::span<const std::uint8_t> bytes, DecodedImage* image, std::string* error) {
    if (bytes.size() < kBitmapFileHeaderSize + 4) return Fail(error, "truncated BMP file header");
    if (bytes[0] != 'B' || bytes[1] != 'M') return Fail(error, "not a BMP file");
    const std::uint32_t bits_offset = Get32(&bytes[10]);
    const std::uint32_t header_size = Get32(&bytes[14]);
    if (header_size != kBitmapCoreHeaderSize && header_size != kBitmapInfoHeaderSize && header_size != 52 &&
        header_size != 56 && header_size != 108 && header_size != 124) {
        return Fail(error, "unsupported BMP info header size " + std::to_string(header_size));
    }
    if (bytes.size() < kBitmapFileHeaderSize + header_size) return Fail(error, "truncated BMP info header");
    const std::uint8_t* h = &bytes[kBitmapFileHeaderSize];
    std::int64_t width;
    std::int64_t height;
    std::uint32_t planes;
    std::uint32_t bit_count;
    std::uint32_t compression = BI_RGB;
    std::uint32_t colours_used = 0;
    std::size_t entry_size = 4;
    if (header_size == kBitmapCoreHeaderSize) {
        width = Get16(h + 4);
        height = Get16(h + 6);
        planes = Get16(h + 8);
        bit_count = Get16(h + 10);
        entry_size = 3;
    } else {
        width = static_cast<std::int32_t>(Get32(h + 4));
        height = static_cast<std::int32_t>(Get32(h + 8));
        planes = Get16(h + 12);
        bit_count = Get16(h + 14);
        compression = Get32(h + 16);
        colours_used = Get32(h + 32);
    }
    const bool top_down = height < 0;
    if (top_down) height = -height;
    if (width < 1 || height < 1) return Fail(error, "BMP image without pixels");
    if (width > kMaxSide || height > kMaxSide) {
        return Fail(error, "BMP image too large: " + std::to_string(width) + " x " + std::to_string(height));
    }
    if (planes != 1) return Fail(error, "BMP image with " + std::to_string(planes) + " planes");
    if (bit_count != 1 && bit_count != 4 && bit_count != 8 && bit_count != 24) {
        return Fail(error, "unsupported BMP bit count " + std::to_string(bit_count));
    }
    if (compression != BI_RGB) return Fail(error, "compressed BMP images are not supported");
    std::size_t table_entries = 0;
    if (bit_count <= 8) {
        const std::size_t most = std::size_t{1} << bit_count;
        table_entries = colours_used != 0 ? colours_used : most;
        if (table_entries > most) return Fail(error, "BMP colour table larger than its bit count allows");
    }
    const std::size_t table_offset = kBitmapFileHeaderSize + header_size;
    if (bytes.size() < table_offset + table_entries * entry_size) return Fail(error, "truncated BMP colour table");
    std::vector<COLORREF> table;
    for (std::size_t i = 0; i < table_entries; ++i) {
        const std::uint8_t* q = &bytes[table_offset + i * entry_size];
        table.push_back(Rgb(q[2], q[1], q[0]));
    }
    const std::size_t stride = DibStride(static_cast<int>(width), static_cast<int>(bit_count));
    const std::uint64_t data_size = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(height);
    if (bits_offset < table_offset) return Fail(error, "BMP pixel offset inside its headers");
    if (static_cast<std::uint64_t>(bits_offset) + data_size > bytes.size()) return Fail(error, "truncated BMP pixel data");

    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    image->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (std::int64_t row = 0; row < height; ++row) {
        const std::uint8_t* src = &bytes[bits_offset + static_cast<std::size_t>(row) * stride];
        const std::int64_t y = top_down ? row : height - 1 - row;
        COLORREF* dst = &image->pixels[static_cast<std::size_t>(y * width)];
        for (std::int64_t x = 0; x < width; ++x) {
            if (bit_count == 24) {
                dst[x] = Rgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                continue;
            }
            std::size_t index;
            if (bit_count == 8) {
                index = src[x];
            } else if (bit_count == 4) {
                index = (x % 2 == 0) ? src[x / 2] >> 4 : src[x / 2] & 0x0F;
            } else {
                index = (src[x / 8] >> (7 - x % 8)) & 1;
            }
            // An index past the table reads as black.
            dst[x] = index < table.size() ? table[index] : Rgb(0, 0, 0);
        }
    }
    return true;
}

namespace {

struct PngReader {
    const std::string* data;
    std::size_t pos = 0;
};

cairo_status_t ReadPngBytes(void* closure, unsigned char* out, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    if (reader->data->size() - reader->pos < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->data->data() + reader->pos, length);
    reader->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Bitmap LoadImageFile(std::string_view path, std::string* error) {
    std::string contents;
    if (fs::ReadWholeFile(path, &contents) != fs::Error::kSuccess) {
        Fail(error, "cannot read " + std::string(path));
        return Bitmap();
    }
    static constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (contents.size() >= sizeof kPngSignature && std::memcmp(contents.data(), kPngSignature, sizeof kPngSignature) == 0) {
        PngReader reader{&contents};
        auto image = PixelImage::Adopt(cairo_image_surface_create_from_png_stream(ReadPngBytes, &reader));
        if (!image) {
            Fail(error, "cannot decode the PNG file " + std::string(path));
            return Bitmap();
        }
        return CreateBitmapObject(std::move(image));
    }
    DecodedImage decoded;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(contents.data());
    if (!DecodeBmp(std::span<const std::uint8_t>(bytes, contents.size()), &decoded, error)) return Bitmap();
    auto image = PixelImage::Create(decoded.width, decoded.height, false);
    if (!image) {
        Fail(error, "cannot hold an image of this size");
        return Bitmap();
    }
    for (int y = 0; y < decoded.height; ++y) {
        std::uint32_t* row = image->Row(y);
        for (int x = 0; x < decoded.width; ++x) {
            row[x] = PixelOf(decoded.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(decoded.width) + static_cast<std::size_t>(x)]);
        }
    }
    image->MarkDirty();
    return CreateBitmapObject(std::move(image));
}

}  // namespace platform::gdi
