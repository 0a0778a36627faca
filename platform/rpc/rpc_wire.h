#pragma once
// The frames of the remote-call layer on its stream socket. Every frame is an 8-byte header
// (kind u16 LE, flags u16 LE = 0, body length u32 LE) and its body:
//   kBind      client -> server  uuid[16], major u16 LE, minor u16 LE            (20 bytes)
//   kBindAck   server -> client  status u32 LE                                    (4 bytes)
//   kRequest   client -> server  opnum u16 LE, reserved u16 LE = 0, the operation's in bytes
//   kResponse  server -> client  status u32 LE, then (status 0 only) the out bytes
// A connection carries one bind and then any number of calls, one at a time. A frame with an
// unknown kind, non-zero flags or a body above kMaxFrameBody ends the connection.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/rpc/interface_id.h"
#include "platform/rpc/rpc_status.h"

namespace platform::rpc {

enum class FrameKind : std::uint16_t { kBind = 1, kBindAck = 2, kRequest = 3, kResponse = 4 };

inline constexpr std::size_t kFrameHeaderSize = 8;
inline constexpr std::size_t kBindBodySize = 20;
inline constexpr std::size_t kBindAckBodySize = 4;
inline constexpr std::size_t kRequestHeadSize = 4;
inline constexpr std::size_t kResponseHeadSize = 4;
// Room for the in texts of any operation at their bound, with their lengths.
inline constexpr std::size_t kMaxFrameBody = 256 * 1024;

struct Frame {
    FrameKind kind = FrameKind::kBind;
    std::vector<std::uint8_t> body;
};

std::vector<std::uint8_t> EncodeFrame(FrameKind kind, std::span<const std::uint8_t> body);
// Parses a frame header: false for an unknown kind, flags or a body length above the bound.
bool DecodeFrameHeader(const std::uint8_t* header, FrameKind* kind, std::uint32_t* body_size);

std::vector<std::uint8_t> EncodeBind(const InterfaceId& id);
bool DecodeBind(std::span<const std::uint8_t> body, InterfaceId* id);

// The path of an endpoint: RunDir()/<endpoint>; empty for a name that cannot be one (empty,
// above 64 characters, a slash, a NUL or a dot name).
std::string EndpointPath(const std::string& endpoint);

// Socket I/O with a deadline (milliseconds, -1 none) and an optional descriptor whose
// readability ends the wait (the server's stop): false on end of stream, error, time-out or stop.
bool ReadFull(int fd, std::uint8_t* out, std::size_t size, int timeout_ms, int stop_fd = -1);
bool WriteFull(int fd, const std::uint8_t* data, std::size_t size, int timeout_ms);
bool ReadFrame(int fd, Frame* frame, int timeout_ms, int stop_fd = -1);
bool WriteFrame(int fd, FrameKind kind, std::span<const std::uint8_t> body, int timeout_ms);

}  // namespace platform::rpc
