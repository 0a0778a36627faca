#include "tests/engine/decode/scripted_buffer.h"

#include "include/capture/block_builder.h"
#include "include/capture/block_walker.h"

namespace test_frames {

void ScriptedBuffer::Add(const Bytes& captured, uint16_t frame_length, uint64_t timestamp) {
    // A record whose first four bytes are zero reads as the block's end mark: timestamps count
    // from 1 unless a test gives one.
    script_.push_back({captured, frame_length ? frame_length : static_cast<uint16_t>(captured.size()),
                       timestamp ? timestamp : ++ticks_});
}

void ScriptedBuffer::AddIdle() { script_.push_back({}); }

std::optional<capture::CaptureRecord> ScriptedBuffer::ReadCaptureRecord() {
    if (script_.empty()) return std::nullopt;
    const Step step = script_.front();
    script_.pop_front();
    if (!step.captured) return std::nullopt;
    // Each record in a block of exactly its size, so that a read past the block is a finding.
    std::vector<uint8_t> buffer(capture::kMaxBlockSize, 0);
    capture::BlockBuilder builder(buffer);
    if (!builder.Append(step.timestamp, step.frame_length, *step.captured)) return std::nullopt;
    const size_t size = builder.Finish(++sequence_);
    block_.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
    capture::BlockWalker walker(block_);
    return walker.Next();
}

}  // namespace test_frames
