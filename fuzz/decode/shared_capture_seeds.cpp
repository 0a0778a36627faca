#include "fuzz/decode/shared_capture_seeds.h"

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/decode/decode_fuzz_input.h"
#include "tests/engine/decode/frames/pcap_frames.h"
#include "fuzz/support/shared_capture_seed_folder.h"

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
            fuzz_support::WriteSeed(folder / (stem + "_" + std::to_string(i)), Join(settings, {frame}));
            ++written;
            if (conversation.size() < kFramesPerSeed) conversation.push_back(frame);
        }
        if (!conversation.empty()) {
            fuzz_support::WriteSeed(folder / (stem + "_all"), Join(settings, conversation));
            ++written;
        }
    }
    return written;
}

}  // namespace

void AddSharedCaptureSeeds(int* argc, char*** argv) {
    fuzz_support::AddSharedCaptureSeedFolder(argc, argv, "vtl-decode-seeds", WriteSeeds);
}

}  // namespace decode_fuzz
