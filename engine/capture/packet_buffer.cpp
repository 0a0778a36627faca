#include "engine/capture/packet_buffer.h"

#include <new>
#include <string>

#include "engine/capture/capture_recording.h"
#include "engine/capture/capture_source.h"
#include "engine/core/connection_tables_seam.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/tables/engine_events.h"
#include "include/capture/link_header.h"

namespace engine {

namespace {

// How long a reader pauses when the source gives nothing before it returns to be called again.
constexpr uint32_t kIdleReadWaitMs = 1000;

// The debug file of the program directory, emptied daily with the statistics.
constexpr char kDebugFile[] = "vtldata.dbg";

void CountGap(uint32_t last, uint32_t sequence) {
    if (last == 0) return;  // the first block after the start, or one after a block numbered 0
    // Only a jump forward loses blocks; a number that went back starts the count anew.
    const int32_t difference = static_cast<int32_t>(sequence - last);
    if (difference <= 1) return;
    const int32_t skipped = difference - 1;
    WriteLog(std::to_string(skipped) + " Buffers skipped", kDebugFile);
    CountSkippedBlocks(Tables().connections(), static_cast<uint32_t>(skipped));
}

}  // namespace

int CapturePacketBuffer::Init(size_t capacity) {
    OpenCaptureRecordingOnce();
    data_.reset(new (std::nothrow) uint8_t[capacity]);
    if (!data_) {
        capacity_ = 0;
        return 0;
    }
    capacity_ = capacity;
    last_sequence_ = 0;
    walker_ = capture::BlockWalker();
    return 1;
}

std::optional<capture::CaptureRecord> CapturePacketBuffer::ReadCaptureRecord() {
    std::optional<capture::CaptureRecord> record;
    engine::ReadCaptureRecord(*this, record);
    return record;
}

std::optional<capture::CaptureRecord> CapturePacketBuffer::ReadRecordOfCurrentBlock() {
    if (!data_) return std::nullopt;
    return walker_.Next();
}

bool ReadCaptureRecord(CapturePacketBuffer& buffer, std::optional<capture::CaptureRecord>& out) {
    out.reset();
    if (!buffer.data_) return false;
    const EngineSettings& settings = Settings();
    const capture::Medium medium = capture::MediumFromSettings(settings.TokenRing != 0, settings.FDDI != 0);

    for (;;) {
        if (std::optional<capture::CaptureRecord> record = buffer.walker_.Next()) {
            out = record;
            return true;
        }
        if (buffer.walker_.end() == capture::BlockWalker::End::kRefused) {
            buffer.walker_ = capture::BlockWalker();  // the next call reads a new block
            return false;
        }

        const std::span<uint8_t> space(buffer.data_.get(), buffer.capacity_);
        uint32_t bytes = TheCaptureSource().Read(space);
        if (bytes == 0) {
            if (!StopEvent().IsSet()) StopEvent().Wait(kIdleReadWaitMs);
            return false;
        }
        if (bytes > space.size()) bytes = static_cast<uint32_t>(space.size());
        const std::span<uint8_t> block = space.first(bytes);
        TheCaptureRecording().WriteBlock(block);

        const capture::CaptureBlock view(block);
        CountGap(buffer.last_sequence_, view.Sequence());
        buffer.last_sequence_ = view.Sequence();
        buffer.walker_ = capture::BlockWalker(view, medium);
    }
}

}  // namespace engine
