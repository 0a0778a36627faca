#pragma once
// The input of the decoder's fuzz target, shared with its seed generator:
//   byte 0        settings: bits 0-1 medium (0 and 3 Ethernet, 1 Token Ring, 2 FDDI),
//                 bit 2 HttpOnly, bit 3 IPX off, bit 4 AppleTalk off, bit 5 IncludeIntranet 0,
//                 bit 6 BlockOnlyMode, bit 7 the capture adapter's own address is known
//   then frames   each a u16 little-endian length and the captured bytes (link header and data);
//                 a last frame shorter than its length takes what is left.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace decode_fuzz {

enum Bits : uint8_t {
    kMediumMask = 0x03,
    kHttpOnly = 0x04,
    kIpxOff = 0x08,
    kAppleTalkOff = 0x10,
    kIntranetNotCounted = 0x20,
    kBlockOnly = 0x40,
    kAdapterAddressKnown = 0x80,
};

struct Input {
    uint8_t settings = 0;
    std::vector<std::span<const uint8_t>> frames;
};

inline Input Split(const uint8_t* data, size_t size) {
    Input input;
    if (size == 0) return input;
    input.settings = data[0];
    size_t at = 1;
    while (at + 2 <= size) {
        const size_t length = static_cast<size_t>(data[at] | (data[at + 1] << 8));
        at += 2;
        const size_t taken = std::min(length, size - at);
        input.frames.emplace_back(data + at, taken);
        at += taken;
    }
    return input;
}

inline std::vector<uint8_t> Join(uint8_t settings, const std::vector<std::vector<uint8_t>>& frames) {
    std::vector<uint8_t> out{settings};
    for (const auto& frame : frames) {
        const size_t length = std::min<size_t>(frame.size(), 0xFFFF);
        out.push_back(static_cast<uint8_t>(length));
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.insert(out.end(), frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(length));
    }
    return out;
}

}  // namespace decode_fuzz
