#include "include/capture/block_builder.h"

#include <algorithm>
#include <cstring>

#include "include/capture/capture_block.h"
#include "include/capture/little_endian.h"

namespace capture {

BlockBuilder::BlockBuilder(std::span<std::uint8_t> buffer)
    : buffer_(buffer.first(std::min(buffer.size(), kMaxBlockSize))),
      cursor_(buffer_.size() >= kEmptyBlockSize ? kSequenceSize : 0) {}

std::size_t BlockBuilder::FreeBytes() const {
    if (cursor_ == 0) return 0;
    return buffer_.size() - kEndMarkSize - cursor_;
}

bool BlockBuilder::Append(std::uint64_t timestamp, std::uint16_t frame_length,
                          std::span<const std::uint8_t> captured) {
    const std::size_t length = kRecordOverhead + captured.size();
    if (length > kMaxRecordLength || length > FreeBytes()) return false;
    std::uint8_t* record = buffer_.data() + cursor_;
    StoreLe64(record + kRecordTimestampOffset, timestamp);
    StoreLe16(record + kRecordLengthOffset, static_cast<std::uint16_t>(length));
    StoreLe16(record + kRecordFrameLengthOffset, frame_length);
    if (!captured.empty()) std::memcpy(record + kRecordHeadSize, captured.data(), captured.size());
    record[length - 1] = 0;
    cursor_ += length;
    return true;
}

std::size_t BlockBuilder::Finish(std::uint32_t sequence) {
    if (cursor_ == 0) return 0;
    StoreLe32(buffer_.data(), sequence);
    StoreLe32(buffer_.data() + cursor_, 0);
    const std::size_t size = cursor_ + kEndMarkSize;
    cursor_ = 0;
    return size;
}

}  // namespace capture
