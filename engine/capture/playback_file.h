#pragma once
// `PlaybackFile`: plays a capture recording (recording_format.h) back as `CaptureBlock`s at the
// pace it was recorded, for the analysis threads to read as they read a live source.
//
// Time: recorded timestamps are taken as 100 ns units (the unit of the engine's performance
// counter), and a record handed out carries its due time instead: 100 ns units since 1601, the
// system time's epoch. Live records carry counter ticks of the same unit but another epoch.
//
// A file that breaks the layout (a marker of neither kind, a block longer than a block may be,
// a record shorter than its head, longer than the largest record or running past its block, more
// subnets than the engine's table holds) ends the playback with messages 25 and 26; a read that
// fails, or the end of the last pass, with message 26. Both are fatal: the host stops the engine.

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

#include "engine/capture/playback_script.h"
#include "include/capture/capture_block.h"
#include "platform/fs/file.h"

namespace engine {

class PlaybackFile {
public:
    // Sets up the playback the script's [Playback] section asks for: false when it names no file,
    // its `Speed` is below 0, or the file cannot be opened (logged).
    bool Open(const std::string& script);
    // The same with the section already read.
    bool Open(const PlaybackSettings& settings);

    // One block of the records due now, at most min(buffer size, 8192) bytes; 0 when the
    // playback has ended or failed. When no record is due yet, waits on the engine's stop event up
    // to the next whole second of the system clock and gives a block without records. The read
    // size picks the buffer set whose sequence numbers the block carries, as the device does.
    uint32_t Read(std::span<uint8_t> buffer);

    void Close();

private:
    enum class Next { kBlock, kEnd, kFailed };

    Next ReadNextItemLocked(int64_t now);
    bool ReadExact(void* out, size_t size);
    uint32_t FailLocked(bool bad_format);
    void LogEndLocked();

    std::mutex lock_;  // the analysis threads take turns
    platform::fs::File file_;
    std::string name_;
    float speed_ = 1.0f;
    int32_t passes_left_ = -1;  // -1: without end

    std::array<uint8_t, capture::kMaxBlockSize> block_{};  // the recorded block being played
    size_t block_bytes_ = 0;
    size_t cursor_ = 0;

    uint32_t handed_out_[2] = {0, 0};  // blocks handed out per buffer set
    int64_t start_time_ = 0;           // system time of the last header; 0 before one
    uint64_t first_timestamp_ = 0;
    bool first_timestamp_set_ = false;
    int64_t largest_lag_ = 0;
    bool records_this_pass_ = false;
    bool ended_ = true;
    bool reading_started_ = false;
    uint32_t reading_start_tick_ = 0;
};

}  // namespace engine
