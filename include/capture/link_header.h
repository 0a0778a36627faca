#pragma once
// Link-header lengths by medium. A `CaptureRecord` carries no header length: its reader knows the
// medium from the settings `TokenRing` and `FDDI` and finds the end of the header from it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace capture {

enum class Medium : std::uint8_t { Ethernet, TokenRing, Fddi };

// destination (6), source (6), type or length (2, big-endian)
inline constexpr std::size_t kEthernetHeaderLength = 14;
// access control (1), frame control (1), destination (6), source (6); routing information may follow
inline constexpr std::size_t kTokenRingHeaderLength = 14;
// frame control (1), destination (6), source (6)
inline constexpr std::size_t kFddiHeaderLength = 13;

// `FDDI` wins over `TokenRing`; neither means Ethernet.
Medium MediumFromSettings(bool token_ring, bool fddi);

// Length of the link header at the start of `frame`, routing information included on Token Ring
// (present when bit 7 of the source's first byte is set; its length is the low 5 bits of its
// first byte). None when the frame's bytes do not hold the whole header.
std::optional<std::size_t> LinkHeaderLength(Medium medium, std::span<const std::uint8_t> frame);

}  // namespace capture
