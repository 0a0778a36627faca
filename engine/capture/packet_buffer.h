#pragma once
// The packet buffer of the capture source: how a packet-analysis thread takes captured frames one
// record at a time (the PacketBuffer of packet_buffer_seam.h). Each analysis thread owns one
// buffer and reads whole blocks into it from the capture source; the records are handed out in
// place, without copying.
//
//   CapturePacketBuffer buffer;
//   if (!buffer.Init(PacketBufferCapacity(thread_index))) ... message 7
//   while (!stopped) { if (auto record = buffer.ReadCaptureRecord()) Decode(*record); ... }
//
// A record stays valid until the next call on the same buffer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/capture/packet_buffer_seam.h"
#include "include/capture/block_walker.h"
#include "include/capture/capture_block.h"

namespace engine {

// 8192 for analysis thread 0, 8200 for thread 1: the read size selects the device's buffer set.
constexpr size_t PacketBufferCapacity(int thread_index) {
    return capture::kMaxBlockSize + 8 * static_cast<size_t>(thread_index);
}

class CapturePacketBuffer final : public PacketBuffer {
public:
    CapturePacketBuffer() = default;
    CapturePacketBuffer(const CapturePacketBuffer&) = delete;
    CapturePacketBuffer& operator=(const CapturePacketBuffer&) = delete;

    // `PacketBuffer::Init`: 1 on success, 0 when the buffer cannot be allocated. The first buffer
    // set up in the process opens the recording the playback script asks for.
    int Init(size_t capacity);

    // ReadCaptureRecord below, as the analysis threads call it.
    std::optional<capture::CaptureRecord> ReadCaptureRecord() override;
    // The rest of the block in the buffer, record by record; never reads the source.
    std::optional<capture::CaptureRecord> ReadRecordOfCurrentBlock() override;

    size_t capacity() const { return capacity_; }
    // Sequence number of the last block read, 0 before the first.
    uint32_t last_sequence() const { return last_sequence_; }

private:
    friend bool ReadCaptureRecord(CapturePacketBuffer& buffer, std::optional<capture::CaptureRecord>& out);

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
// False with no record: when the source gave nothing (after a pause of up to a second on the
// engine's stop event, so that an idle source costs no processor time and the caller still gets
// control back about once a second), or when the block turned out damaged (a record running past
// it, or no end mark), whose rest is then dropped. The caller calls again until the engine stops.
bool ReadCaptureRecord(CapturePacketBuffer& buffer, std::optional<capture::CaptureRecord>& out);

}  // namespace engine
