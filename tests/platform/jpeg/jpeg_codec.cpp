#include "tests/platform/jpeg/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace test_support {
namespace {

struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }
void Quiet(j_common_ptr) {}

struct Decoder {
    std::FILE* file = nullptr;
    RgbImage* image = nullptr;
    jpeg_decompress_struct info{};
    void operator()() {
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        image->width = static_cast<int>(info.output_width);
        image->height = static_cast<int>(info.output_height);
        image->rgb.assign(static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 3, 0);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = &image->rgb[static_cast<std::size_t>(info.output_scanline) *
                                       static_cast<std::size_t>(image->width) * 3];
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    }
};

struct Encoder {
    std::FILE* file = nullptr;
    const RgbImage* image = nullptr;
    int quality = 95;
    jpeg_compress_struct info{};
    void operator()() {
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, file);
        info.image_width = static_cast<JDIMENSION>(image->width);
        info.image_height = static_cast<JDIMENSION>(image->height);
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, quality, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            auto* row = const_cast<JSAMPLE*>(
                &image->rgb[static_cast<std::size_t>(info.next_scanline) * static_cast<std::size_t>(image->width) * 3]);
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
    }
};

template <typename Work>
bool Guarded(ErrorJump* errors, Work* work) {
    if (setjmp(errors->jump) != 0) return false;
    (*work)();
    return true;
}

}  // namespace

std::uint32_t RgbImage::At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return rgb[i] | (static_cast<std::uint32_t>(rgb[i + 1]) << 8) | (static_cast<std::uint32_t>(rgb[i + 2]) << 16);
}

bool DecodeJpegFile(const std::string& path, RgbImage* image) {
    Decoder decoder;
    decoder.file = std::fopen(path.c_str(), "rb");
    if (decoder.file == nullptr) return false;
    decoder.image = image;
    ErrorJump errors;
    decoder.info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpOut;
    errors.manager.output_message = Quiet;
    const bool done = Guarded(&errors, &decoder);
    jpeg_destroy_decompress(&decoder.info);
    std::fclose(decoder.file);
    return done;
}

bool EncodeJpegFile(const std::string& path, const RgbImage& image, int quality) {
    Encoder encoder;
    encoder.file = std::fopen(path.c_str(), "wb");
    if (encoder.file == nullptr) return false;
    encoder.image = &image;
    encoder.quality = quality;
    ErrorJump errors;
    encoder.info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpOut;
    errors.manager.output_message = Quiet;
    const bool done = Guarded(&errors, &encoder);
    jpeg_destroy_compress(&encoder.info);
    return std::fclose(encoder.file) == 0 && done;
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

}  // namespace test_support
