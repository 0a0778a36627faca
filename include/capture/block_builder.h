#pragma once
// Writes a `CaptureBlock` into a caller's buffer: records from offset 4, then the sequence number
// and the end mark when the block is closed. Used by capture sources and by the project's own
// fixture and corpus generators.

#include <cstddef>
#include <cstdint>
#include <span>

namespace capture {

class BlockBuilder {
public:
    // The block uses at most kMaxBlockSize bytes of the buffer; a buffer shorter than an empty
    // block takes no records and Finish gives 0.
    explicit BlockBuilder(std::span<std::uint8_t> buffer);

    // Appends one record: RecordLength = 13 + captured bytes, FrameLength as the adapter gave it,
    // the captured bytes (link header and data) and the terminator. False, changing nothing, when
    // the record would not fit before the end mark or would exceed the largest record.
    bool Append(std::uint64_t timestamp, std::uint16_t frame_length, std::span<const std::uint8_t> captured);

    // Bytes still free for records (the end mark's place excluded).
    std::size_t FreeBytes() const;

    // Writes the sequence number and the end mark; returns the block's byte count (8 for a block
    // without records). Records may not be appended afterwards.
    std::size_t Finish(std::uint32_t sequence);

private:
    std::span<std::uint8_t> buffer_;
    std::size_t cursor_ = 0;
};

}  // namespace capture
