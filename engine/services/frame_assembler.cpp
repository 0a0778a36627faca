#include "engine/services/frame_assembler.h"

#include <algorithm>

namespace engine {
namespace {

std::size_t FrameSize(const console::MsgHeader& header) {
    return console::kMsgHeaderSize + header.Length;
}

}  // namespace

FrameAssembler::State FrameAssembler::Check(console::MsgHeader* header) const {
    if (!console::DecodeMsgHeader(std::span(bytes_).first(filled_), header)) return State::kNeedMore;
    if (!console::HasProtocolMagic(*header)) return State::kBadMagic;
    const std::size_t size = FrameSize(*header);
    if (size > console::kMaxFrameSize) return State::kTooLong;
    return filled_ < size ? State::kNeedMore : State::kComplete;
}

void FrameAssembler::Received(std::size_t count) {
    filled_ = std::min(filled_ + count, bytes_.size());
}

std::span<const std::uint8_t> FrameAssembler::Frame() const {
    console::MsgHeader header;
    if (Check(&header) != State::kComplete) return {};
    return std::span(bytes_).first(FrameSize(header));
}

void FrameAssembler::DropFrame() {
    const std::size_t size = Frame().size();
    std::copy(bytes_.begin() + static_cast<std::ptrdiff_t>(size),
              bytes_.begin() + static_cast<std::ptrdiff_t>(filled_), bytes_.begin());
    filled_ -= size;
}

}  // namespace engine
