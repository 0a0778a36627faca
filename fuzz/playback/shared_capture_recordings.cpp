#include "fuzz/playback/shared_capture_recordings.h"

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/playback/recording_seed.h"
#include "tests/engine/decode/frames/pcap_frames.h"
#include "fuzz/support/shared_capture_seed_folder.h"

namespace playback_fuzz {

namespace {

// 1 ms between the recorded frames: a paced playback of a small capture waits a few seconds.
constexpr std::uint64_t kFrameSpacing = 10000;

size_t WriteSeeds(const std::filesystem::path& captures, const std::filesystem::path& folder) {
    size_t written = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(captures, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".pcap") continue;
        const std::optional<test_frames::PcapFile> file = test_frames::ReadPcap(entry.path());
        if (!file || file->frames.empty()) continue;
        std::vector<SeedFrame> frames;
        for (size_t i = 0; i < file->frames.size(); ++i) frames.push_back({kCounterStart + i * kFrameSpacing, file->frames[i].captured, file->frames[i].frame_length});
        Bytes recording = capture::EncodeRecordingHeader({});
        AppendBytes(recording, BlockItemsOf(frames));
        const std::string stem = entry.path().parent_path().filename().string() + "_" + entry.path().stem().string();
        fuzz_support::WriteSeed(folder / (stem + "_fast"), Input(Options(0, 1, false), recording));
        fuzz_support::WriteSeed(folder / (stem + "_paced"), Input(Options(2, 0, true), recording));
        written += 2;
    }
    return written;
}

}  // namespace

void AddSharedCaptureRecordings(int* argc, char*** argv) {
    fuzz_support::AddSharedCaptureSeedFolder(argc, argv, "vtl-playback-seeds", WriteSeeds);
}

}  // namespace playback_fuzz
