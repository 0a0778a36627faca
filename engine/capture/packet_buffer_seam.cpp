#include "engine/capture/packet_buffer_seam.h"

#include <new>

#include "engine/capture/packet_buffer.h"

namespace engine {

PacketBufferCalls DefaultPacketBufferCalls() {
    return PacketBufferCalls{[](size_t capacity) -> std::unique_ptr<PacketBuffer> {
        std::unique_ptr<CapturePacketBuffer> buffer(new (std::nothrow) CapturePacketBuffer);
        if (!buffer || buffer->Init(capacity) != 1) return nullptr;
        return buffer;
    }};
}

PacketBufferCalls& PacketBufferSeam() {
    static PacketBufferCalls calls = DefaultPacketBufferCalls();
    return calls;
}

}  // namespace engine
