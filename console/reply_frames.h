#pragma once
// The receive side of a request socket: the bytes received and not yet consumed, taken apart
// into the server's frames in place. No allocation: one 2048-byte buffer, the largest frame.
//
// A frame is looked at only once the buffer holds at least 22 bytes (its header and 4 data
// bytes): the server follows every data reply with an empty frame (18 bytes) and sends nothing
// behind it, so that frame is never handed over, and the reply ends with the connection's close.
// A shorter data frame is handed over once the bytes behind it arrive.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "include/console/msg_header.h"

namespace console {

// What a frame is looked at with: its header and its data (Length bytes).
struct ReplyFrame {
    MsgHeader header;
    const char* data = nullptr;
    unsigned length = 0;
};

class ReplyFrames {
public:
    // A frame is examined from this many bytes on.
    static constexpr std::size_t kExamineSize = kMsgHeaderSize + 4;

    enum class Next {
        kNeedMore,   // receive more first
        kFrame,      // a whole frame is at the front
        kBadFormat,  // another magic or product, or a length no frame can have
    };

    // Where the next receive goes, and how much of it arrived.
    std::span<std::uint8_t> FreeSpace();
    void Received(std::size_t count);

    // Looks at the front of the buffer. A header whose Length exceeds 2030 is bad: its frame could
    // never fit the buffer, and waiting for it would wait for ever.
    Next Examine(ReplyFrame* frame);
    // Removes the frame Examine gave; the bytes behind it move to the front.
    void DropFrame();

    std::size_t Size() const { return received_; }
    void Clear();

private:
    std::array<std::uint8_t, kMaxFrameSize> buffer_{};
    std::size_t received_ = 0;
    std::size_t frame_size_ = 0;
};

}  // namespace console
