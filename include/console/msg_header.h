#pragma once
// MsgHeader: the 18 bytes in front of every frame of the console protocol, both ways. The
// multi-byte fields are big-endian (network order):
//
//    0  char[8]  Magic     "Orbisal" and one NUL
//    8  char[2]  Product   "VR", no NUL
//   10  u8       Version   4
//   11  u8       Flags     0
//   12  u16      Sequence  the sender's frame number
//   14  u16      Kind      8 request, 9 reply
//   16  u16      Length    bytes after the header
//
// A frame is at most 2048 bytes with its header. A request's data begins with its big-endian
// u16 request code (console_request.h), counted in Length; a reply of Length 0 (the empty frame)
// ends a reply.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace console {

inline constexpr std::size_t kMsgHeaderSize = 18;
inline constexpr std::size_t kMaxFrameSize = 2048;
inline constexpr std::size_t kMaxFrameData = kMaxFrameSize - kMsgHeaderSize;  // 2030
// What the server's reply builders put into one frame, at most.
inline constexpr std::size_t kReplyDataLimit = 2026;
inline constexpr std::size_t kRequestCodeSize = 2;

inline constexpr std::uint16_t kRequestKind = 8;
inline constexpr std::uint16_t kReplyKind = 9;
inline constexpr std::uint8_t kProtocolVersion = 4;

using MsgHeaderBytes = std::array<std::uint8_t, kMsgHeaderSize>;

struct MsgHeader {
    std::array<char, 8> Magic{'O', 'r', 'b', 'i', 's', 'a', 'l', '\0'};
    std::array<char, 2> Product{'V', 'R'};
    std::uint8_t Version = kProtocolVersion;
    std::uint8_t Flags = 0;
    std::uint16_t Sequence = 0;
    std::uint16_t Kind = 0;
    std::uint16_t Length = 0;

    friend bool operator==(const MsgHeader&, const MsgHeader&) = default;
};

// The header of a frame of this system: the magic, product, version and flags it sends.
MsgHeader MakeMsgHeader(std::uint16_t sequence, std::uint16_t kind, std::uint16_t length);

MsgHeaderBytes EncodeMsgHeader(const MsgHeader& header);
// False when fewer than 18 bytes are given.
bool DecodeMsgHeader(std::span<const std::uint8_t> bytes, MsgHeader* header);

// Magic (read as a NUL-ended text) and Product as this system writes them; Version and Flags are
// not looked at, so later versions are understood.
bool HasProtocolMagic(const MsgHeader& header);

// Whole frames, as a client or a test writes them: the header and the data.
std::vector<std::uint8_t> BuildFrame(std::uint16_t sequence, std::uint16_t kind,
                                     std::span<const std::uint8_t> data);
// A request frame: the code, big-endian, before the data.
std::vector<std::uint8_t> BuildRequestFrame(std::uint16_t sequence, std::uint16_t code,
                                            std::span<const std::uint8_t> data);

// Big-endian u16 and u32, as the request code and the words of some requests travel.
inline void StoreU16Be(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}
inline std::uint16_t LoadU16Be(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(std::uint16_t{p[0]} << 8 | p[1]);
}
inline void StoreU32Be(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
inline std::uint32_t LoadU32Be(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

}  // namespace console
