#pragma once
// Builds playback fuzz inputs: the options byte and a recording of frames packed into blocks as
// the engine records them. Shared by the seed generator and the run-time seeds from the shared
// captures.

#include <cstdint>
#include <vector>

#include "fuzz/playback/playback_fuzz_input.h"
#include "include/capture/block_builder.h"
#include "include/capture/capture_block.h"
#include "include/capture/recording_format.h"

namespace playback_fuzz {

using Bytes = std::vector<std::uint8_t>;

// The counter reading of a seed's first frame. Not 0: a record whose first 32 bits are 0 reads as
// a block's end mark.
inline constexpr std::uint64_t kCounterStart = 0x0000001234567890;

struct SeedFrame {
    std::uint64_t timestamp;
    Bytes captured;
    std::uint16_t frame_length = 0;  // 0: the captured bytes are the whole frame
};

inline void AppendBytes(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// One block item holding the block as given.
inline Bytes BlockItemOf(const Bytes& block, std::uint32_t time = 0) {
    const auto head = capture::EncodeBlockItemHead(static_cast<std::uint32_t>(block.size()), time);
    Bytes item(head.begin(), head.end());
    AppendBytes(item, block);
    return item;
}

// The frames in as few blocks as hold them (each cut to the largest record), one item each.
inline Bytes BlockItemsOf(const std::vector<SeedFrame>& frames, std::uint32_t first_sequence = 1) {
    Bytes items;
    Bytes buffer(capture::kMaxBlockSize);
    capture::BlockBuilder builder(buffer);
    std::uint32_t sequence = first_sequence;
    bool holds_records = false;
    auto close_block = [&] {
        Bytes block(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(builder.Finish(sequence++)));
        AppendBytes(items, BlockItemOf(block));
        builder = capture::BlockBuilder(buffer);
        holds_records = false;
    };
    for (const SeedFrame& frame : frames) {
        Bytes captured = frame.captured;
        if (captured.size() > capture::kMaxRecordLength - capture::kRecordOverhead) {
            captured.resize(capture::kMaxRecordLength - capture::kRecordOverhead);
        }
        const std::uint16_t length = frame.frame_length != 0 ? frame.frame_length
                                     : static_cast<std::uint16_t>(frame.captured.size() > 0xFFFF ? 0xFFFF : frame.captured.size());
        if (!builder.Append(frame.timestamp, length, captured)) {
            close_block();
            builder.Append(frame.timestamp, length, captured);
        }
        holds_records = true;
    }
    if (holds_records) close_block();
    return items;
}

inline Bytes Input(std::uint8_t options, const Bytes& file) {
    Bytes input = {options};
    AppendBytes(input, file);
    return input;
}

}  // namespace playback_fuzz
