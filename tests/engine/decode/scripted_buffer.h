#pragma once
// A PacketBuffer that plays a script: each read hands out the next frame as a CaptureRecord in a
// block of its own, or brings nothing (an idle source).

#include <deque>
#include <optional>
#include <vector>

#include "engine/capture/packet_buffer_seam.h"
#include "tests/engine/decode/frames/frame_builder.h"

namespace test_frames {

class ScriptedBuffer final : public engine::PacketBuffer {
public:
    // `frame_length` is the whole frame as the adapter gave it; 0 takes the captured size. A
    // timestamp of 0 takes the next of a counter.
    void Add(const Bytes& captured, uint16_t frame_length = 0, uint64_t timestamp = 0);
    void AddIdle();
    bool empty() const { return script_.empty(); }

    std::optional<capture::CaptureRecord> ReadCaptureRecord() override;

private:
    struct Step {
        std::optional<Bytes> captured;
        uint16_t frame_length = 0;
        uint64_t timestamp = 0;
    };
    std::deque<Step> script_;
    uint32_t sequence_ = 0;
    uint64_t ticks_ = 0;
    std::vector<uint8_t> block_;
};

}  // namespace test_frames
