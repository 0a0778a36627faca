#include "fuzz/decode/shared_capture_seeds.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/decode/decode_fuzz_input.h"
#include "tests/engine/decode/frames/pcap_frames.h"
#include "tests/support/shared_captures.h"

namespace decode_fuzz {

namespace {

// Frames of one file that go into the seed holding the whole conversation.
constexpr size_t kFramesPerSeed = 64;

uint8_t MediumBits(int link_type) {
    switch (link_type) {
        case test_frames::kLinkTokenRing: return 1;
        case test_frames::kLinkFddi: return 2;
        default: return 0;
    }
}

void WriteSeed(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool NamesCorpusFolder(int argc, char** argv) {
    std::error_code ec;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        if (std::filesystem::is_directory(argv[i], ec)) return true;
    }
    return false;
}

size_t WriteSeeds(const std::filesystem::path& captures, const std::filesystem::path& folder) {
    size_t written = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(captures, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".pcap") continue;
        const std::optional<test_frames::PcapFile> file = test_frames::ReadPcap(entry.path());
        if (!file) continue;
        const uint8_t settings = MediumBits(file->link_type);
        const std::string stem = entry.path().parent_path().filename().string() + "_" +
                                 entry.path().stem().string();
        std::vector<std::vector<uint8_t>> conversation;
        for (size_t i = 0; i < file->frames.size(); ++i) {
            const test_frames::Bytes& frame = file->frames[i].captured;
            WriteSeed(folder / (stem + "_" + std::to_string(i)), Join(settings, {frame}));
            ++written;
            if (conversation.size() < kFramesPerSeed) conversation.push_back(frame);
        }
        if (!conversation.empty()) {
            WriteSeed(folder / (stem + "_all"), Join(settings, conversation));
            ++written;
        }
    }
    return written;
}

}  // namespace

void AddSharedCaptureSeeds(int* argc, char*** argv) {
    if (!NamesCorpusFolder(*argc, *argv)) return;
    const std::filesystem::path captures = test_support::SharedCapturesDir();
    if (captures.empty()) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "vtl-decode-seeds-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    const size_t written = WriteSeeds(captures, pattern);
    std::fprintf(stderr, "shared captures: %zu seeds in %s\n", written, pattern.c_str());

    // libFuzzer reads its corpus folders from argv after this hook; the new array lives on, and
    // the folder goes when the run ends.
    static std::vector<char*> args;
    static std::string folder;
    folder = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    args.assign(*argv, *argv + *argc);
    args.push_back(folder.data());
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}

}  // namespace decode_fuzz
