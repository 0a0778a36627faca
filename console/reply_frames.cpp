#include "console/reply_frames.h"

#include <algorithm>

namespace console {

std::span<std::uint8_t> ReplyFrames::FreeSpace() {
    return std::span<std::uint8_t>(buffer_).subspan(received_);
}

void ReplyFrames::Received(std::size_t count) { received_ = std::min(buffer_.size(), received_ + count); }

ReplyFrames::Next ReplyFrames::Examine(ReplyFrame* frame) {
    frame_size_ = 0;
    if (received_ < kExamineSize) return Next::kNeedMore;
    MsgHeader header;
    DecodeMsgHeader(std::span<const std::uint8_t>(buffer_.data(), received_), &header);
    if (!HasProtocolMagic(header) || header.Length > kMaxFrameData) return Next::kBadFormat;
    const std::size_t size = kMsgHeaderSize + header.Length;
    if (received_ < size) return Next::kNeedMore;
    frame->header = header;
    frame->data = reinterpret_cast<const char*>(buffer_.data() + kMsgHeaderSize);
    frame->length = header.Length;
    frame_size_ = size;
    return Next::kFrame;
}

void ReplyFrames::DropFrame() {
    if (frame_size_ == 0) return;
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(frame_size_),
              buffer_.begin() + static_cast<std::ptrdiff_t>(received_), buffer_.begin());
    received_ -= frame_size_;
    frame_size_ = 0;
}

void ReplyFrames::Clear() {
    received_ = 0;
    frame_size_ = 0;
}

}  // namespace console
