#pragma once
// `PacketBuffer` and `ReadCaptureRecord`: how a packet-analysis thread takes captured frames one
// record at a time. Each analysis thread owns one buffer and reads whole blocks into it from the
// capture source; the records are handed out in place, without copying.
//
//   PacketBuffer buffer;
//   if (!buffer.Init(PacketBufferCapacity(thread_index))) ... message 7
//   std::optional<capture::CaptureRecord> record;
//   while (!stopped) { if (ReadCaptureRecord(buffer, record)) Decode(*record); ... }
//
// A record stays valid until the next call on the same buffer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "include/capture/block_walker.h"
#include "include/capture/capture_block.h"

namespace engine {

// 8192 for analysis thread 0, 8200 for thread 1: the read size selects the device's buffer set.
constexpr size_t PacketBufferCapacity(int thread_index) {
    return capture::kMaxBlockSize + 8 * static_cast<size_t>(thread_index);
}

class PacketBuffer {
public:
    PacketBuffer() = default;
    PacketBuffer(const PacketBuffer&) = delete;
    PacketBuffer& operator=(const PacketBuffer&) = delete;

    // `PacketBuffer::Init`: 1 on success, 0 when the buffer cannot be allocated. The first buffer
    // set up in the process opens the recording the playback script asks for.
    int Init(size_t capacity);

    size_t capacity() const { return capacity_; }
    // Sequence number of the last block read, 0 before the first.
    uint32_t last_sequence() const { return last_sequence_; }

private:
    friend bool ReadCaptureRecord(PacketBuffer& buffer, std::optional<capture::CaptureRecord>& out);

    std::unique_ptr<uint8_t[]> data_;
    size_t capacity_ = 0;
    uint32_t last_sequence_ = 0;
    capture::BlockWalker walker_;  // the block being walked: its cursor and the bytes left
};

// The next record of the buffer's block, reading the next block from the capture source when
// this one is done. A read block is first written to the recording, and a jump in its sequence
// number is logged to vtldata.dbg ("%d Buffers skipped") and counted in the skipped-blocks event.
// Records whose data the driver could not fetch are passed over.
//
// False with no record: when the source gives nothing and the engine's stop event is set, or
// when the block turned out damaged (a record running past it, or no end mark), whose rest is
// then dropped. While the source gives nothing it is asked again, after a pause on the stop
// event so a source without capture costs no processor time.
bool ReadCaptureRecord(PacketBuffer& buffer, std::optional<capture::CaptureRecord>& out);

}  // namespace engine
