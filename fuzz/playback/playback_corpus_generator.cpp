// Writes the seed corpus of the playback fuzz target from the engine's own recording layout:
//   playback_corpus_generator <folder>     (normally fuzz/corpus/playback)
// One small file per case, named by what it holds.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/playback/recording_seed.h"
#include "include/capture/capture_block.h"
#include "include/capture/little_endian.h"

namespace {

using namespace playback_fuzz;

constexpr std::uint64_t kSecond = 10000000;

Bytes EthernetFrame(std::uint8_t fill, std::size_t size) {
    Bytes f = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0x08, 0x00};
    f.resize(size, fill);
    return f;
}

std::vector<Subnet> Subnets(std::uint32_t count) {
    std::vector<Subnet> subnets;
    for (std::uint32_t i = 0; i < count; ++i) subnets.push_back(Subnet{0x0000A8C0u | (i << 16), 0x00FFFFFFu, i == 0 ? 0u : 1u});
    return subnets;
}

std::vector<SeedFrame> Frames(int count, std::uint64_t spacing, std::size_t size = 60) {
    std::vector<SeedFrame> frames;
    for (int i = 0; i < count; ++i) frames.push_back({kCounterStart + std::uint64_t(i) * spacing, EthernetFrame(std::uint8_t(i + 1), size)});
    return frames;
}

Bytes Recording(const std::vector<Subnet>& subnets, const std::vector<SeedFrame>& frames) {
    Bytes file = capture::EncodeRecordingHeader(subnets);
    AppendBytes(file, BlockItemsOf(frames));
    return file;
}

// A recording of one block whose record length field is replaced.
Bytes WithRecordLength(std::uint16_t length) {
    Bytes file = Recording(Subnets(1), Frames(2, kSecond));
    const std::size_t first_length = 12 + 12 + 16 + 4 + 8;  // header, item head, sequence, timestamp
    capture::StoreLe16(file.data() + first_length, length);
    return file;
}

bool Write(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: playback_corpus_generator <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    const std::uint8_t fast = Options(0, 1, false);
    const std::uint8_t paced = Options(1, 0, false);
    std::vector<std::pair<std::string, Bytes>> seeds;

    const Bytes small = Recording(Subnets(2), Frames(3, kSecond));
    seeds.emplace_back("three_records_fast", Input(fast, small));
    seeds.emplace_back("three_records_paced", Input(paced, small));
    seeds.emplace_back("three_records_double_speed_second_set", Input(Options(2, 2, true), small));
    seeds.emplace_back("many_blocks", Input(fast, Recording(Subnets(1), Frames(300, 1000))));
    seeds.emplace_back("largest_records", Input(fast, Recording({}, Frames(3, 1, capture::kMaxRecordLength - capture::kRecordOverhead))));
    seeds.emplace_back("header_only", Input(Options(0, 0, false), capture::EncodeRecordingHeader(Subnets(3))));
    seeds.emplace_back("most_subnets", Input(fast, Recording(Subnets(200), Frames(1, 1))));

    Bytes headers_between = Recording(Subnets(1), Frames(2, kSecond));
    AppendBytes(headers_between, Recording(Subnets(4), Frames(2, 2 * kSecond)));
    seeds.emplace_back("header_mid_file", Input(paced, headers_between));

    Bytes empty_blocks = capture::EncodeRecordingHeader({});
    Bytes empty = {1, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) AppendBytes(empty_blocks, BlockItemOf(empty));
    AppendBytes(empty_blocks, BlockItemsOf(Frames(1, 1)));
    seeds.emplace_back("empty_blocks", Input(fast, empty_blocks));

    seeds.emplace_back("block_before_header", Input(paced, BlockItemsOf(Frames(3, kSecond / 2))));

    // Damaged files: each ends the playback in its own way.
    seeds.emplace_back("unknown_marker", Input(fast, Bytes{'&', '^', '&', '^', '&', '^', '&', '&', 0, 0, 0, 0}));
    Bytes too_many = capture::EncodeRecordingHeader({});
    capture::StoreLe32(too_many.data() + 8, 201);
    too_many.resize(too_many.size() + 201 * 12);
    seeds.emplace_back("too_many_subnets", Input(fast, too_many));
    Bytes long_block = capture::EncodeRecordingHeader({});
    AppendBytes(long_block, BlockItemOf(Bytes(8193, 1)));
    seeds.emplace_back("block_too_long", Input(fast, long_block));
    seeds.emplace_back("record_length_zero", Input(fast, WithRecordLength(0)));
    seeds.emplace_back("record_length_below_head", Input(fast, WithRecordLength(12)));
    seeds.emplace_back("record_length_past_block", Input(fast, WithRecordLength(200)));
    seeds.emplace_back("record_length_too_large", Input(fast, WithRecordLength(8185)));
    Bytes truncated = small;
    truncated.resize(truncated.size() - 7);
    seeds.emplace_back("truncated_block", Input(fast, truncated));
    Bytes cut_marker = small;
    AppendBytes(cut_marker, Bytes{'&', '^', '&'});
    seeds.emplace_back("truncated_marker", Input(fast, cut_marker));
    seeds.emplace_back("empty_file", Input(fast, Bytes{}));

    for (const auto& [name, bytes] : seeds) {
        if (!Write(folder, name, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
            return 1;
        }
    }
    return 0;
}
