#include "platform/jpeg/jpeg_files.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/fs/file.h"
#include "platform/fs/file_system.h"
#include "platform/gdi/dib.h"

namespace platform::jpeg {
namespace {

constexpr JDIMENSION kMaxSide = 32767;

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the guard below. Nothing of ours with a destructor lies between the guard and libjpeg.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void Quiet(j_common_ptr) {}

void UseJumpingErrors(ErrorJump* errors, jpeg_common_struct* info) {
    info->err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = JumpOut;
    errors->manager.output_message = Quiet;
}

// Runs `work` with libjpeg's errors jumping back here; false when one did. The frame holds no
// variable that changes after setjmp, so none can be lost by the jump.
template <typename Work>
bool Guarded(ErrorJump* errors, Work* work) {
    if (setjmp(errors->jump) != 0) return false;
    (*work)();
    return true;
}

bool WriteFileBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    fs::File file;
    if (!fs::Succeeded(file.Open(path, fs::Access::kWrite, fs::Share::kNone, fs::Disposition::kCreateAlways))) {
        return false;
    }
    std::size_t done = 0;
    const bool written = fs::Succeeded(file.Write(data, size, &done)) && done == size;
    file.Close();
    if (!written) fs::DeleteFile(path);
    return written;
}

struct Compression {
    const gdi::DecodedImage* image = nullptr;
    jpeg_compress_struct info;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<JSAMPLE> row;

    void operator()() {
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = static_cast<JDIMENSION>(image->width);
        info.image_height = static_cast<JDIMENSION>(image->height);
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, kJpegQuality, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            const gdi::COLORREF* pixels =
                &image->pixels[static_cast<std::size_t>(info.next_scanline) * static_cast<std::size_t>(image->width)];
            for (int x = 0; x < image->width; ++x) {
                row[3 * static_cast<std::size_t>(x)] = gdi::RedOf(pixels[x]);
                row[3 * static_cast<std::size_t>(x) + 1] = gdi::GreenOf(pixels[x]);
                row[3 * static_cast<std::size_t>(x) + 2] = gdi::BlueOf(pixels[x]);
            }
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
    }
};

struct Decompression {
    const std::string* bytes = nullptr;
    jpeg_decompress_struct info;
    gdi::DecodedImage* image = nullptr;
    std::vector<JSAMPLE> row;
    bool too_large = false;

    void operator()() {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes->data()),
                     static_cast<unsigned long>(bytes->size()));
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_RGB;
        if (info.image_width > kMaxSide || info.image_height > kMaxSide) {
            too_large = true;
            return;
        }
        jpeg_start_decompress(&info);
        image->width = static_cast<int>(info.output_width);
        image->height = static_cast<int>(info.output_height);
        image->pixels.assign(static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height), 0);
        row.assign(static_cast<std::size_t>(info.output_width) * 3, 0);
        while (info.output_scanline < info.output_height) {
            const std::size_t y = info.output_scanline;
            JSAMPROW rows[1] = {row.data()};
            jpeg_read_scanlines(&info, rows, 1);
            gdi::COLORREF* out = &image->pixels[y * static_cast<std::size_t>(image->width)];
            for (int x = 0; x < image->width; ++x) {
                const std::size_t i = 3 * static_cast<std::size_t>(x);
                out[x] = gdi::Rgb(row[i], row[i + 1], row[i + 2]);
            }
        }
        jpeg_finish_decompress(&info);
    }
};

}  // namespace

bool BmpFileToJpegFile(const std::string& bmp_file, const std::string& jpeg_file) {
    std::string contents;
    if (!fs::Succeeded(fs::ReadWholeFile(bmp_file, &contents))) return false;
    gdi::DecodedImage image;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(contents.data());
    if (!gdi::DecodeBmp(std::span<const std::uint8_t>(bytes, contents.size()), &image, nullptr)) return false;

    Compression compression;
    std::memset(&compression.info, 0, sizeof compression.info);
    compression.image = &image;
    compression.row.assign(static_cast<std::size_t>(image.width) * 3, 0);
    ErrorJump errors;
    UseJumpingErrors(&errors, reinterpret_cast<jpeg_common_struct*>(&compression.info));
    const bool encoded = Guarded(&errors, &compression);
    jpeg_destroy_compress(&compression.info);
    const bool written = encoded && compression.buffer != nullptr &&
                         WriteFileBytes(jpeg_file, compression.buffer, compression.size);
    std::free(compression.buffer);
    return written;
}

bool JpegFileToBmpFile(const std::string& jpeg_file, const std::string& bmp_file) {
    std::string contents;
    if (!fs::Succeeded(fs::ReadWholeFile(jpeg_file, &contents)) || contents.empty()) return false;
    gdi::DecodedImage image;
    Decompression decompression;
    std::memset(&decompression.info, 0, sizeof decompression.info);
    decompression.bytes = &contents;
    decompression.image = &image;
    ErrorJump errors;
    UseJumpingErrors(&errors, reinterpret_cast<jpeg_common_struct*>(&decompression.info));
    bool decoded = false;
    try {
        // A warning means damaged data (a file cut short reads on as grey): no picture of it.
        decoded = Guarded(&errors, &decompression) && !decompression.too_large && errors.manager.num_warnings == 0;
    } catch (...) {
        decoded = false;  // no room for the pixels
    }
    jpeg_destroy_decompress(&decompression.info);
    if (!decoded || image.width < 1 || image.height < 1) return false;

    gdi::Dib dib;
    dib.header.biWidth = image.width;
    dib.header.biHeight = image.height;
    dib.header.biBitCount = 24;
    const std::size_t stride = gdi::DibStride(image.width, 24);
    dib.header.biSizeImage = static_cast<std::uint32_t>(stride * static_cast<std::size_t>(image.height));
    dib.bits.assign(dib.header.biSizeImage, 0);
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* row = &dib.bits[stride * static_cast<std::size_t>(image.height - 1 - y)];
        const gdi::COLORREF* in = &image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width)];
        for (int x = 0; x < image.width; ++x) {
            row[3 * x] = gdi::BlueOf(in[x]);
            row[3 * x + 1] = gdi::GreenOf(in[x]);
            row[3 * x + 2] = gdi::RedOf(in[x]);
        }
    }
    const std::vector<std::uint8_t> bmp = gdi::EncodeBmpFile(dib);
    return WriteFileBytes(bmp_file, bmp.data(), bmp.size());
}

}  // namespace platform::jpeg
