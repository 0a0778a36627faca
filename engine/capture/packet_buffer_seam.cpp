#include "engine/capture/packet_buffer_seam.h"

#include "engine/core/engine_state.h"

namespace engine {

namespace {

class IdleBuffer final : public PacketBuffer {
public:
    std::optional<capture::CaptureRecord> ReadCaptureRecord() override {
        StopEvent().Wait(1000);
        return std::nullopt;
    }
};

}  // namespace

PacketBufferCalls DefaultPacketBufferCalls() {
    return PacketBufferCalls{[](size_t) -> std::unique_ptr<PacketBuffer> {
        return std::make_unique<IdleBuffer>();
    }};
}

PacketBufferCalls& PacketBufferSeam() {
    static PacketBufferCalls calls = DefaultPacketBufferCalls();
    return calls;
}

}  // namespace engine
