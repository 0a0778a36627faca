#pragma once
// Reading a request whose parts run over several frames (the rule requests, SetUserGroups,
// SetCategoryRatings): the parts are taken in order from the data of the current frame, and a
// part that finds the data used up first reads the next frame of the request (its own code, with
// or without acknowledgement). A part never spans two frames: numbers are text tokens ended by
// one of "=,;:>\n" or a NUL (NextToken), read as hexadecimal.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "include/console/msg_header.h"

namespace engine {

struct ConsoleConnection;

// A token's number: hexadecimal as strtoul reads it (0 when no digit stands there), kept in 32
// bits.
std::uint32_t HexTokenValue(const char* token);

class RequestFrames {
  public:
    // `first` is the data of the request's first frame behind its code; it may be changed in
    // place (the tokenizer writes NULs over delimiters).
    RequestFrames(ConsoleConnection& connection, std::span<std::uint8_t> first, std::uint16_t code,
                  bool acknowledge);
    RequestFrames(const RequestFrames&) = delete;
    RequestFrames& operator=(const RequestFrames&) = delete;

    // Bytes not yet taken from the current frame.
    std::size_t Left() const { return left_; }

    // Reads the next frame when the current one is used up. 0, or the number that ends the
    // request (the frame could not be read).
    int NeedData();

    // The next `count` bytes of the current frame (after NeedData); 1 when fewer are left.
    int Take(std::size_t count, const std::uint8_t** bytes);

    // A text ended by a NUL that lies within the current frame's data and within `limit` bytes
    // (after NeedData); 1 otherwise.
    int Text(std::size_t limit, std::string* text);

    // The next token as a number, reading the next frame first when the data is used up (never
    // with `same_frame`). 1 when no token ends within the frame's data.
    int Token(std::uint32_t* value, bool same_frame = false);

  private:
    ConsoleConnection& connection_;
    std::uint16_t code_;
    bool acknowledge_;
    std::array<std::uint8_t, console::kMaxFrameSize> buffer_{};
    char* cursor_;
    std::size_t left_;
};

}  // namespace engine
