// JPEG files for the JPEG library's fuzz target: small pictures from the library's own writer
// (a colour one and a grey one), and damaged ones: cut in the header, cut in the data, and text.

#include "fuzz/corpus_generator/jpeg_files_seeds.h"

#include <unistd.h>

#include "platform/fs/file_system.h"
#include "platform/gdi/dib.h"
#include "platform/jpeg/jpeg_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 24-bit picture of stripes through the JPEG writer; empty when it fails.
Bytes Jpeg(int width, int height, bool grey) {
    platform::gdi::Dib dib;
    dib.header.biWidth = width;
    dib.header.biHeight = height;
    dib.header.biBitCount = 24;
    const std::size_t stride = platform::gdi::DibStride(width, 24);
    dib.bits.assign(stride * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &dib.bits[stride * static_cast<std::size_t>(y) + 3 * static_cast<std::size_t>(x)];
            const auto v = static_cast<std::uint8_t>((x * 37 + y * 11) & 0xFF);
            p[0] = v;
            p[1] = grey ? v : static_cast<std::uint8_t>(255 - v);
            p[2] = grey ? v : static_cast<std::uint8_t>(y * 16);
        }
    }
    const std::string base = platform::fs::TempDirectory() + "/jpeg_seed_" + std::to_string(getpid());
    const std::string bmp = base + ".bmp";
    const std::string jpeg = base + ".jpg";
    Bytes out;
    if (platform::fs::Succeeded(platform::gdi::WriteBmpFile(bmp, dib)) && platform::jpeg::BmpFileToJpegFile(bmp, jpeg)) {
        std::string bytes;
        if (platform::fs::Succeeded(platform::fs::ReadWholeFile(jpeg, &bytes))) out.assign(bytes.begin(), bytes.end());
    }
    platform::fs::DeleteFile(bmp);
    platform::fs::DeleteFile(jpeg);
    return out;
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> JpegFilesSeeds() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    const Bytes colour = Jpeg(16, 8, false);
    seeds.emplace_back("colour", colour);
    seeds.emplace_back("grey", Jpeg(9, 5, true));
    if (colour.size() > 40) {
        seeds.emplace_back("cut_in_header", Bytes(colour.begin(), colour.begin() + 40));
        seeds.emplace_back("cut_in_data", Bytes(colour.begin(), colour.end() - static_cast<std::ptrdiff_t>(colour.size() / 4)));
    }
    const std::string text = "not a JPEG file";
    seeds.emplace_back("text", Bytes(text.begin(), text.end()));
    return seeds;
}
