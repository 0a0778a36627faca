#pragma once
// Where a packet-analysis thread meets the capture source: its PacketBuffer, from which it takes
// one CaptureRecord after another. The capture source reads a whole block into the buffer when
// the records of the last one are used up, counts lost blocks and writes the recording; while the
// source gives nothing, a read returns about once a second. The call in force can be replaced
// (tests); the default is the capture source's buffer (packet_buffer.h).

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "include/capture/capture_block.h"

namespace engine {

class PacketBuffer {
public:
    virtual ~PacketBuffer() = default;
    // ReadCaptureRecord: the next record, in place inside the buffer, valid until the next call;
    // none when a read brought nothing (an idle source, or the stop event).
    virtual std::optional<capture::CaptureRecord> ReadCaptureRecord() = 0;
};

struct PacketBufferCalls {
    // PacketBuffer::Init (capacity): the buffer of one analysis thread, whose capacity is also its
    // read size; null when it cannot be allocated.
    std::function<std::unique_ptr<PacketBuffer>(size_t capacity)> CreatePacketBuffer;
};

PacketBufferCalls& PacketBufferSeam();
PacketBufferCalls DefaultPacketBufferCalls();

}  // namespace engine
