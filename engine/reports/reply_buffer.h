#pragma once
// The one buffer a report reply is written through: whole items (a list entry, a cell, an
// event item) are packed into it, and it goes out as one reply frame when the space left falls
// to the writer's threshold, so a frame never ends inside an item. Frames of row text carry no
// NUL; names inside node entries keep theirs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

struct ConsoleConnection;

inline constexpr size_t kReplyBufferSize = 2026;

class ReplyBuffer {
  public:
    explicit ReplyBuffer(ConsoleConnection& connection) : connection_(connection) {}
    ReplyBuffer(const ReplyBuffer&) = delete;
    ReplyBuffer& operator=(const ReplyBuffer&) = delete;

    size_t left() const { return kReplyBufferSize - used_; }
    bool empty() const { return used_ == 0; }
    std::string_view text() const { return {bytes_.data(), used_}; }

    // Adds one item; before it, sends what the buffer holds when `threshold` or fewer bytes are
    // left, or when the item would not fit in what is left. False when that send failed (the
    // item is then not added).
    bool Add(std::string_view item, size_t threshold);

    // Turns the last byte (the separator of the last item) into a line feed.
    void EndLine();

    // Sends what the buffer holds as one frame, with the closing empty frame behind it when
    // `close` (only the empty frame when the buffer is empty), and empties the buffer. An empty
    // buffer without `close` sends nothing. False when a send failed.
    bool Send(bool close = false);

  private:
    ConsoleConnection& connection_;
    std::array<char, kReplyBufferSize> bytes_;
    size_t used_ = 0;
};

// Formatting of the reply's items: numbers in upper-case hexadecimal without leading zeros, and
// the cost as "%g" in the C locale's form whatever locale the process runs in.
class ItemText {
  public:
    ItemText& Hex(uint64_t value, char separator);
    ItemText& Cost(double value, char separator);
    ItemText& Text(std::string_view text);
    ItemText& Char(char c);
    std::string_view view() const { return {bytes_.data(), used_}; }

  private:
    std::array<char, 192> bytes_;
    size_t used_ = 0;
};

}  // namespace engine
