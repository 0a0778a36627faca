// BMP files for the reader's fuzz target: one of each bit count from the gdi layer's own writer,
// a top-down one, one with the old 12-byte header, and damaged ones that end the reading in each
// of its checks.

#include "fuzz/corpus_generator/bmp_reader_seeds.h"

#include "platform/gdi/dib.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::gdi::Dib;
using platform::gdi::RGBQUAD;

Dib Image(int width, int height, int bits, std::vector<RGBQUAD> colours, Bytes rows) {
    Dib dib;
    dib.header.biWidth = width;
    dib.header.biHeight = height;
    dib.header.biBitCount = static_cast<std::uint16_t>(bits);
    dib.header.biSizeImage = static_cast<std::uint32_t>(rows.size());
    dib.colours = std::move(colours);
    dib.bits = std::move(rows);
    return dib;
}

void Put32(Bytes* b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> BmpReaderSeeds() {
    using platform::gdi::EncodeBmpFile;
    std::vector<std::pair<std::string, Bytes>> seeds;
    const Bytes one_bit = EncodeBmpFile(Image(3, 2, 1, {{0, 0, 255, 0}, {255, 0, 0, 0}}, {0x20, 0, 0, 0, 0xA0, 0, 0, 0}));
    seeds.emplace_back("one_bit", one_bit);
    std::vector<RGBQUAD> sixteen(16);
    for (int i = 0; i < 16; ++i) sixteen[static_cast<std::size_t>(i)] = RGBQUAD{static_cast<std::uint8_t>(i * 16), 0x80, 0x40, 0};
    seeds.emplace_back("four_bits", EncodeBmpFile(Image(5, 3, 4, sixteen, {0x01, 0x23, 0x40, 0, 0x56, 0x78, 0x90, 0, 0xAB, 0xCD, 0xE0, 0})));
    std::vector<RGBQUAD> grey(256);
    for (int i = 0; i < 256; ++i) grey[static_cast<std::size_t>(i)] = RGBQUAD{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 0};
    seeds.emplace_back("eight_bits", EncodeBmpFile(Image(2, 2, 8, grey, {7, 200, 0, 0, 255, 0, 0, 0})));
    const Bytes twenty_four = EncodeBmpFile(Image(2, 2, 24, {}, {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0}));
    seeds.emplace_back("twenty_four_bits", twenty_four);

    Bytes top_down = twenty_four;
    Put32(&top_down, 22, static_cast<std::uint32_t>(-2));
    seeds.emplace_back("top_down", top_down);

    // The 12-byte header: 16-bit sizes, 3-byte table entries.
    seeds.emplace_back("core_header", Bytes{'B', 'M', 36, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0, 12, 0, 0, 0, 2, 0, 1, 0,
                                            1, 0, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x40, 0, 0, 0});

    Bytes fewer_colours = EncodeBmpFile(Image(3, 1, 4, {{0, 0, 0, 0}, {0, 255, 0, 0}, {0, 255, 255, 0}}, {0x21, 0x50, 0, 0}));
    Put32(&fewer_colours, 46, 3);
    seeds.emplace_back("colours_used", fewer_colours);

    seeds.emplace_back("cut_in_file_header", Bytes(one_bit.begin(), one_bit.begin() + 10));
    seeds.emplace_back("cut_in_info_header", Bytes(one_bit.begin(), one_bit.begin() + 30));
    seeds.emplace_back("cut_in_pixels", Bytes(one_bit.begin(), one_bit.end() - 1));
    Bytes big_header = one_bit;
    Put32(&big_header, 14, 0xFFFFFFF0u);
    seeds.emplace_back("oversized_header_size", big_header);
    Bytes wide = one_bit;
    Put32(&wide, 18, 40000);
    seeds.emplace_back("too_wide", wide);
    Bytes offset = one_bit;
    Put32(&offset, 10, 0xFFFFFFF0u);
    seeds.emplace_back("pixels_past_the_end", offset);
    return seeds;
}
