#include "include/capture/capture_block.h"

#include "include/capture/little_endian.h"

namespace capture {

std::uint32_t CaptureBlock::Sequence() const {
    return bytes_.size() >= kSequenceSize ? LoadLe32(bytes_.data()) : 0;
}

std::uint64_t CaptureRecord::Timestamp() const { return LoadLe64(bytes_.data() + kRecordTimestampOffset); }

void CaptureRecord::SetTimestamp(std::uint64_t ticks) { StoreLe64(bytes_.data() + kRecordTimestampOffset, ticks); }

std::uint16_t CaptureRecord::RecordLength() const { return LoadLe16(bytes_.data() + kRecordLengthOffset); }

std::uint16_t CaptureRecord::FrameLength() const { return LoadLe16(bytes_.data() + kRecordFrameLengthOffset); }

std::span<std::uint8_t> CaptureRecord::Captured() const {
    return bytes_.subspan(kRecordHeadSize, bytes_.size() - kRecordOverhead);
}

}  // namespace capture
