// Fuzzes the playback reader: a recording file comes from outside (a diagnostics capture, a copy
// from another machine), and whatever its bytes, every block the playback builds from it must be a
// sound `CaptureBlock` that the engine's walk can take, and a bad file must end the playback.
//
// Input: see playback_fuzz_input.h. The engine's stop event is kept set, so a playback waiting for
// its next record returns at once.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/capture/playback_file.h"
#include "engine/core/engine_state.h"
#include "fuzz/playback/playback_fuzz_input.h"
#include "fuzz/playback/shared_capture_recordings.h"
#include "include/capture/block_walker.h"
#include "include/capture/little_endian.h"

namespace {

// Enough reads for several passes over a small file; Loop 0 plays without end.
constexpr int kReadLimit = 48;

void Check(bool condition) {
    if (!condition) std::abort();
}

const std::string& DataFile() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vtl-playback-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        static std::string folder;
        folder = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
        return pattern + "/data.rec";
    }();
    return path;
}

void CheckBlock(const std::vector<std::uint8_t>& buffer, std::uint32_t bytes, std::uint32_t sequence) {
    Check(bytes >= capture::kEmptyBlockSize && bytes <= capture::kMaxBlockSize);
    Check(capture::LoadLe32(buffer.data() + bytes - capture::kEndMarkSize) == 0);
    // A heap copy of exactly the block's size: a walk past its end is a sanitizer report.
    std::vector<std::uint8_t> block(buffer.begin(), buffer.begin() + bytes);
    capture::BlockWalker walker(block);
    Check(walker.Sequence() == sequence);
    std::size_t end = capture::kSequenceSize;
    while (std::optional<capture::CaptureRecord> record = walker.Next()) {
        const auto offset = static_cast<std::size_t>(record->Bytes().data() - block.data());
        Check(offset == end);
        end = offset + record->Bytes().size();
    }
    // The playback writes whole records and its own end mark: the walk ends there, never refused.
    Check(walker.end() == capture::BlockWalker::End::kEndMark);
    Check(end + capture::kEndMarkSize == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    playback_fuzz::AddSharedCaptureRecordings(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < playback_fuzz::kOptionsSize) return 0;
    const std::uint8_t options = data[0];
    {
        std::ofstream out(DataFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    engine::StopEvent().Set();

    engine::PlaybackSettings settings;
    settings.DataFile = DataFile();
    settings.Loop = playback_fuzz::LoopOf(options);
    settings.Speed = playback_fuzz::SpeedOf(options);
    engine::PlaybackFile playback;
    Check(playback.Open(settings));

    std::vector<std::uint8_t> buffer(playback_fuzz::ReadSizeOf(options));
    std::uint32_t sequence = 0;
    for (int i = 0; i < kReadLimit; ++i) {
        const std::uint32_t bytes = playback.Read(buffer);
        if (bytes == 0) {
            Check(playback.Read(buffer) == 0);  // an ended playback stays ended
            break;
        }
        CheckBlock(buffer, bytes, ++sequence);
    }
    playback.Close();
    return 0;
}
