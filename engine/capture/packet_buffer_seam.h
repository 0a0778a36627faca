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
    // The next record of the block already read, never reading another; none once that block is
    // used up. After the stop an analysis thread decodes what is left of its block with it, so
    // that a block the engine took (and recorded) is counted whole.
    virtual std::optional<capture::CaptureRecord> ReadRecordOfCurrentBlock() { return std::nullopt; }
};

struct PacketBufferCalls {
    // PacketBuffer::Init (capacity): the buffer of one analysis thread, whose capacity is also its
    // read size; null when it cannot be allocated.
    std::function<std::unique_ptr<PacketBuffer>(size_t capacity)> CreatePacketBuffer;
};

PacketBufferCalls& PacketBufferSeam();
PacketBufferCalls DefaultPacketBufferCalls();

}  // namespace engine
