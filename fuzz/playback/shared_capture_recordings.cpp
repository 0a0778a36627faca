#include "fuzz/playback/shared_capture_recordings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/playback/recording_seed.h"
#include "tests/engine/decode/frames/pcap_frames.h"
#include "tests/support/shared_captures.h"

namespace playback_fuzz {

namespace {

// 1 ms between the recorded frames: a paced playback of a small capture waits a few seconds.
constexpr std::uint64_t kFrameSpacing = 10000;

bool NamesCorpusFolder(int argc, char** argv) {
    std::error_code ec;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        if (std::filesystem::is_directory(argv[i], ec)) return true;
    }
    return false;
}

void WriteSeed(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

size_t WriteSeeds(const std::filesystem::path& captures, const std::filesystem::path& folder) {
    size_t written = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(captures, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".pcap") continue;
        const std::optional<test_frames::PcapFile> file = test_frames::ReadPcap(entry.path());
        if (!file || file->frames.empty()) continue;
        std::vector<SeedFrame> frames;
        for (size_t i = 0; i < file->frames.size(); ++i) frames.push_back({kCounterStart + i * kFrameSpacing, file->frames[i].captured, file->frames[i].frame_length});
        Bytes recording = engine::EncodeRecordingHeader({});
        AppendBytes(recording, BlockItemsOf(frames));
        const std::string stem = entry.path().parent_path().filename().string() + "_" + entry.path().stem().string();
        WriteSeed(folder / (stem + "_fast"), Input(Options(0, 1, false), recording));
        WriteSeed(folder / (stem + "_paced"), Input(Options(2, 0, true), recording));
        written += 2;
    }
    return written;
}

}  // namespace

void AddSharedCaptureRecordings(int* argc, char*** argv) {
    if (!NamesCorpusFolder(*argc, *argv)) return;
    const std::filesystem::path captures = test_support::SharedCapturesDir();
    if (captures.empty()) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "vtl-playback-seeds-XXXXXX").string();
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

}  // namespace playback_fuzz
