#pragma once
// The replies that go out as a stream of items over several frames (rules, nodes, categories,
// user groups): items are gathered into a frame of at most 2026 data bytes, a frame is sent as
// soon as the next item might not fit, and an item is never split; the client concatenates the
// frames. The last frame goes with the empty frame behind it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "include/console/msg_header.h"

namespace engine {

struct ConsoleConnection;

class ReplyStream {
  public:
    explicit ReplyStream(ConsoleConnection& connection) : connection_(connection) {}
    ReplyStream(const ReplyStream&) = delete;
    ReplyStream& operator=(const ReplyStream&) = delete;

    // Bytes still free in the frame being built.
    std::size_t Left() const { return console::kReplyDataLimit - size_; }

    // Sends the frame built so far when fewer than `needed` bytes are left in it. False once a
    // send has failed (the reply is then abandoned: every later call fails too).
    bool Reserve(std::size_t needed);

    // Appends one item, sending the frame first when the item does not fit in what is left. An
    // item longer than a whole frame is refused (false) and nothing is sent.
    bool Put(std::span<const std::uint8_t> item);
    bool Put(std::string_view item);
    // A text and its NUL, as one item.
    bool PutText(std::string_view text);

    // Sends the frame built so far and the empty frame (just the empty frame when nothing is
    // waiting).
    bool Finish();

    bool failed() const { return failed_; }

  private:
    bool Flush();

    ConsoleConnection& connection_;
    std::array<std::uint8_t, console::kReplyDataLimit> data_{};
    std::size_t size_ = 0;
    bool failed_ = false;
};

// "%X" followed by one end character, as the stream replies write their numbers.
std::string HexItem(std::uint32_t value, char end);

}  // namespace engine
