#pragma once
// The bytes a console connection has received and not yet read as frames. Frames are read one at
// a time from the front; bytes received behind a frame stay for the next read, since a console
// sends some continuation frames without waiting for an answer. No socket here: the connection
// receives into Space() and tells how much came.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "include/console/msg_header.h"

namespace engine {

class FrameAssembler {
public:
    enum class State {
        kNeedMore,  // fewer bytes than the frame at the front needs
        kBadMagic,  // the header's Magic or Product is not this protocol's
        kTooLong,   // the header announces more than a frame can hold: it can never complete
        kComplete,  // Frame() holds the whole frame
    };

    // The state of the frame at the front; its header in *header once 18 bytes are there.
    State Check(console::MsgHeader* header) const;

    // Room behind the bytes held; empty only when the buffer holds a whole frame or more.
    std::span<std::uint8_t> Space() { return std::span(bytes_).subspan(filled_); }
    void Received(std::size_t count);

    // The complete frame at the front (header and data); empty unless Check() says kComplete.
    std::span<const std::uint8_t> Frame() const;
    // Removes the complete frame at the front; the bytes behind it move up.
    void DropFrame();
    void Clear() { filled_ = 0; }
    std::size_t Held() const { return filled_; }

private:
    std::array<std::uint8_t, console::kMaxFrameSize> bytes_{};
    std::size_t filled_ = 0;
};

}  // namespace engine
