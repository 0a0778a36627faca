#pragma once
// One accepted connection of the console protocol server, and the frame traffic on it: reading
// request frames (with the acknowledgements of the requests that have them), sending reply
// frames, and the error reply. The listener makes a connection; its dispatch thread owns it and
// frees it when the connection is closed.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/services/frame_assembler.h"
#include "platform/net/tcp_socket.h"

namespace engine {

inline constexpr int kNoSlot = -1;

// A result of reading that ends the exchange without any reply (a frame that can never
// complete): handlers pass it on as they pass on error numbers.
inline constexpr int kCloseWithoutReply = -1;

struct ConsoleConnection {
    platform::net::TcpSocket socket;
    std::uint32_t peer = 0;           // the peer's IPv4 address, network byte order
    int slot = kNoSlot;               // index in the listener's thread slots, or none
    std::uint16_t next_sequence = 0;  // Sequence of the next frame sent
    FrameAssembler input;             // received bytes not yet read as frames
    // When the frame awaited must be whole (see FrameWait); none: no limit.
    std::optional<std::chrono::steady_clock::time_point> frame_deadline;
    // A frame was not whole in time: the connection goes at once, without waiting for "DONE".
    bool timed_out = false;
    // The group of the login the request is served under, set by the access check (0xFFFFFFFF:
    // the administrator); none until it has passed.
    std::optional<std::uint32_t> login_group;
};

// Sends one reply frame (Kind 9, the next Sequence) holding `data`, at most 2030 bytes; with
// `close` and data it then sends the empty frame. An empty `data` sends just the empty frame.
// False when a frame could not be sent whole (logged; the caller stops its reply).
bool SendFrame(ConsoleConnection& connection, std::span<const std::uint8_t> data, bool close);
inline bool SendFrame(ConsoleConnection& connection, std::string_view text, bool close) {
    return SendFrame(connection,
                     std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                     close);
}

// The error reply: "Error:%X" with its NUL, then the empty frame.
bool SendErrorReply(ConsoleConnection& connection, int error);

// How long a frame may take to arrive whole (RequestFrameTimeMs(), console_limits.h).
enum class FrameWait {
    kFresh,         // the time starts as the read does
    kSameDeadline,  // the deadline of the last read stands (a frame that brought nothing new)
    kNoLimit,       // the open write session's wait for its CloseSession
};

// Reads the next request frame of the connection into `buffer` (kMaxFrameSize bytes) and points
// *data at its data behind the code. Checks Magic and Product, Kind 8, Length 2 or more and the
// code. Without `acknowledge`: 0, or 1 for a frame that fails a check. With it: a good frame is
// answered "ACK" and its NUL; a bad one "NOACK" (five bytes, no NUL) and read again, and the
// fifth bad frame in a row returns 1 unanswered. Either way 16 when the peer closed, the Windows
// Sockets number when receiving (or sending "NOACK") failed, kCloseWithoutReply for a frame that
// cannot fit or that was not whole in time (logged). A stop of the server ends the wait too.
int ReadContinuationFrame(ConsoleConnection& connection, std::span<std::uint8_t> buffer,
                          std::uint16_t expected_code, std::span<std::uint8_t>* data,
                          bool acknowledge, FrameWait wait = FrameWait::kFresh);

// How reading the first request frame of a connection ended.
enum class FirstFrame {
    kRead,         // *size bytes of a whole frame are in the buffer; the next Sequence is set
    kBadMagic,     // answered with error 1
    kClosed,       // the peer closed early, or the frame cannot fit: closed without a reply
    kTimedOut,     // not whole in time (logged): closed without a reply
    kReceiveFailed // *error holds the Windows Sockets number to answer
};

FirstFrame ReadFirstFrame(ConsoleConnection& connection, std::span<std::uint8_t> buffer,
                          std::size_t* size, int* error);

}  // namespace engine
