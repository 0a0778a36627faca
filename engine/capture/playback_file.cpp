#include "engine/capture/playback_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/capture/capture_messages.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_state.h"
#include "engine/core/host_reports.h"
#include "engine/net/subnets_setup.h"
#include "include/capture/device_protocol.h"
#include "include/capture/little_endian.h"
#include "include/capture/recording_format.h"
#include "platform/runtime/clock.h"

namespace engine {
namespace fs = platform::fs;
namespace rt = platform::runtime;

namespace {

using capture::LoadLe16;
using capture::LoadLe32;
using capture::LoadLe64;
using capture::StoreLe32;
using capture::StoreLe64;

// Far beyond any recording's span (about 2800 years in 100 ns units), yet clear of the 64-bit
// range with the start added, so that a tiny speed or a wild timestamp cannot overflow the due time.
constexpr double kLargestOffset = 9.0e17;

// When a record of timestamp `ts` is due: `start` plus its distance from the first record,
// shortened by the speed, in 100 ns units truncated to an integer.
int64_t DueTime(int64_t start, uint64_t ts, uint64_t first, float speed) {
    double offset = static_cast<double>(static_cast<int64_t>(ts - first)) / static_cast<double>(speed);
    offset = std::clamp(offset, -kLargestOffset, kLargestOffset);
    return start + static_cast<int64_t>(offset);
}

std::string Format(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

}  // namespace

bool PlaybackFile::Open(const std::string& script) { return Open(ReadPlaybackSettings(script)); }

bool PlaybackFile::Open(const PlaybackSettings& settings) {
    if (settings.DataFile.empty() || settings.Speed < 0) return false;

    std::lock_guard<std::mutex> hold(lock_);
    file_.Close();
    ended_ = true;
    const fs::Error error = file_.Open(settings.DataFile, fs::Access::kRead, fs::Share::kRead,
                                       fs::Disposition::kOpenExisting);
    if (!fs::Succeeded(error)) {
        LogSystemError(kCaptureUnit, __LINE__, fs::ErrorCode(error));
        return false;
    }
    name_ = settings.DataFile;
    speed_ = settings.Speed;
    passes_left_ = settings.Loop > 0 ? settings.Loop : -1;
    block_bytes_ = 0;
    cursor_ = 0;
    handed_out_[0] = handed_out_[1] = 0;
    start_time_ = 0;
    first_timestamp_ = 0;
    first_timestamp_set_ = false;
    largest_lag_ = 0;
    records_this_pass_ = false;
    reading_started_ = false;
    ended_ = false;
    WriteLog(Format("Read Packet File %s, L=%d, S=%f", name_.c_str(), passes_left_, static_cast<double>(speed_)));
    return true;
}

void PlaybackFile::Close() {
    std::lock_guard<std::mutex> hold(lock_);
    file_.Close();
    ended_ = true;
}

uint32_t PlaybackFile::Read(std::span<uint8_t> buffer) {
    std::lock_guard<std::mutex> hold(lock_);
    if (ended_) return 0;
    // A block is at most 8192 bytes whatever the read's size: the 8 more bytes of the second
    // buffer set only select it.
    const size_t limit = std::min(buffer.size(), capture::kMaxBlockSize);
    if (limit < capture::kEmptyBlockSize) return 0;
    if (!reading_started_) {
        // The analysis threads read first as soon as the engine's initialization is done.
        reading_started_ = true;
        reading_start_tick_ = rt::TickCount();
    }

    const int64_t now = rt::SystemTimeAsFileTime();
    const int set = buffer.size() == capture::kReadSizeSet2 ? 1 : 0;
    StoreLe32(buffer.data(), ++handed_out_[set]);
    size_t used = capture::kSequenceSize;

    for (;;) {
        if (cursor_ == block_bytes_) {
            const Next next = ReadNextItemLocked(now);
            if (next == Next::kFailed) return 0;
            if (next == Next::kEnd) {
                if (used > capture::kSequenceSize) break;  // the records taken so far go out first
                LogEndLocked();
                return FailLocked(false);
            }
            continue;
        }

        const size_t left = block_bytes_ - cursor_;
        const uint8_t* at = block_.data() + cursor_;
        if (left < capture::kEndMarkSize) return FailLocked(true);
        if (LoadLe32(at) == 0) {  // the block's end mark
            cursor_ += capture::kEndMarkSize;
            continue;
        }
        if (left < capture::kRecordHeadSize) return FailLocked(true);
        const size_t length = LoadLe16(at + capture::kRecordLengthOffset);
        if (length < capture::kRecordOverhead || length > capture::kMaxRecordLength || length > left) {
            return FailLocked(true);
        }

        const uint64_t timestamp = LoadLe64(at + capture::kRecordTimestampOffset);
        if (!first_timestamp_set_) {
            first_timestamp_ = timestamp;
            first_timestamp_set_ = true;
            // A file whose first block comes before any header starts its clock here.
            if (start_time_ == 0) start_time_ = now;
        }
        const int64_t due = speed_ > 0 ? DueTime(start_time_, timestamp, first_timestamp_, speed_) : now;
        if (due > now) {
            if (used == capture::kSequenceSize) {
                const int64_t milliseconds = (now / rt::kTicksPerMillisecond) % 1000;
                StopEvent().Wait(static_cast<uint32_t>(1000 - milliseconds));
            }
            break;
        }
        const int64_t lag = now - due;
        if (lag > largest_lag_) {
            largest_lag_ = lag;
            WriteLog(Format("Behind %d seconds", static_cast<int>(lag / rt::kTicksPerSecond)));
        }
        if (used + length > limit - capture::kEndMarkSize) break;  // the record waits for the next call

        std::memcpy(buffer.data() + used, at, length);
        StoreLe64(buffer.data() + used + capture::kRecordTimestampOffset, static_cast<uint64_t>(due));
        used += length;
        cursor_ += length;
        records_this_pass_ = true;
    }
    StoreLe32(buffer.data() + used, 0);
    return static_cast<uint32_t>(used + capture::kEndMarkSize);
}

PlaybackFile::Next PlaybackFile::ReadNextItemLocked(int64_t now) {
    for (;;) {
        std::array<uint8_t, capture::kRecordingMarkerSize> marker{};
        size_t done = 0;
        if (!fs::Succeeded(file_.Read(marker.data(), marker.size(), &done))) {
            FailLocked(false);
            return Next::kFailed;
        }
        if (done == 0) {
            // A pass that gave no record would be repeated without end and without a block.
            if (passes_left_ == 0 || !records_this_pass_) return Next::kEnd;
            if (!fs::Succeeded(file_.Seek(0, fs::Origin::kBegin))) {
                FailLocked(false);
                return Next::kFailed;
            }
            if (passes_left_ > 0) --passes_left_;
            records_this_pass_ = false;
            continue;
        }
        if (done != marker.size()) {
            FailLocked(false);
            return Next::kFailed;
        }

        if (marker == capture::kHeaderMarker) {
            uint8_t count_bytes[4];
            if (!ReadExact(count_bytes, sizeof count_bytes)) return Next::kFailed;
            const uint32_t count = LoadLe32(count_bytes);
            if (count > capture::kMaxRecordedSubnets) {
                FailLocked(true);
                return Next::kFailed;
            }
            std::vector<uint8_t> entries(count * capture::kRecordedSubnetSize);
            if (!ReadExact(entries.data(), entries.size())) return Next::kFailed;
            const std::vector<Subnet> subnets = capture::DecodeRecordedSubnets(entries);
            SetSubnets(subnets.data(), subnets.size());
            start_time_ = now;
            first_timestamp_set_ = false;
            continue;
        }
        if (marker == capture::kBlockMarker) {
            uint8_t head[8];
            if (!ReadExact(head, sizeof head)) return Next::kFailed;
            const uint32_t byte_count = LoadLe32(head);  // the time after it is not used
            if (byte_count > block_.size() || byte_count < capture::kSequenceSize) {
                FailLocked(true);
                return Next::kFailed;
            }
            if (!ReadExact(block_.data(), byte_count)) return Next::kFailed;
            block_bytes_ = byte_count;
            cursor_ = capture::kSequenceSize;  // past the recorded block's own sequence number
            return Next::kBlock;
        }
        FailLocked(true);
        return Next::kFailed;
    }
}

bool PlaybackFile::ReadExact(void* out, size_t size) {
    size_t done = 0;
    if (fs::Succeeded(file_.Read(out, size, &done)) && done == size) return true;
    FailLocked(false);
    return false;
}

uint32_t PlaybackFile::FailLocked(bool bad_format) {
    // A block half taken from a bad file is no longer played.
    block_bytes_ = cursor_ = 0;
    ended_ = true;
    if (bad_format) ReportError(kMsgBadPacketFileFormat, NotifyFatal);
    ReportError(kMsgPacketFileReadError, NotifyFatal);
    return 0;
}

void PlaybackFile::LogEndLocked() {
    const uint32_t tick = rt::TickCount();
    WriteLog(Format("Done reading file. %d ms", static_cast<int>(tick)));
    WriteLog(Format("Packet file reading time = %d ms", static_cast<int>(tick - reading_start_tick_)));
}

}  // namespace engine
