#pragma once
// The input of the recognisers' fuzz target, shared with its seed generator: a conversation of
// TCP or UDP segments between a local client and a remote server, each
//   u8 control    bits 0-2 the server's port (kPorts), bit 3 from the server, bit 4 SYN,
//                 bit 5 ACK, bit 6 FIN, bit 7 UDP
//   u16 length    little-endian, then the payload; a last payload shorter than its length takes
//                 what is left.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace recognisers_fuzz {

inline constexpr uint16_t kPorts[8] = {80, 25, 119, 1080, 554, 1755, 7000, 7070};

enum Bits : uint8_t {
    kPortMask = 0x07,
    kFromServer = 0x08,
    kSyn = 0x10,
    kAck = 0x20,
    kFin = 0x40,
    kUdp = 0x80,
};

struct Segment {
    uint8_t control = 0;
    std::span<const uint8_t> payload;
};

inline std::vector<Segment> Split(const uint8_t* data, size_t size) {
    std::vector<Segment> segments;
    size_t at = 0;
    while (at + 3 <= size) {
        Segment s;
        s.control = data[at];
        const size_t length = static_cast<size_t>(data[at + 1] | (data[at + 2] << 8));
        at += 3;
        const size_t taken = std::min(length, size - at);
        s.payload = {data + at, taken};
        segments.push_back(s);
        at += taken;
    }
    return segments;
}

inline void Append(std::vector<uint8_t>& out, uint8_t control, std::string_view payload) {
    const size_t length = std::min<size_t>(payload.size(), 0xFFFF);
    out.push_back(control);
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.insert(out.end(), payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(length));
}

}  // namespace recognisers_fuzz
