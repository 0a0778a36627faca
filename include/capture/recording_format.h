#pragma once
// The capture recording file: what the engine records and plays back (the diagnostics program
// writes the same layout). Little-endian throughout.
//
//   Header                                  Block item
//   +0  "^^^^^^^^" (8 bytes, no NUL)        +0  "&^&^&^&^" (8 bytes, no NUL)
//   +8  u32 n, the number of subnets        +8  u32 m, the block's byte count
//   +12 n x {u32 address, u32 mask,         +12 u32 DBTime the block was written
//            u32 flag} as held in memory    +16 the block as the read returned it, m bytes
//
// Any number of block items follow a header; a header may come again later, and a reader takes
// it as a new start. Subnet addresses and masks are in network byte order in memory, so their
// bytes in the file are those of the packet.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "include/vtldata/vtldata.h"

namespace capture {

inline constexpr std::size_t kRecordingMarkerSize = 8;
inline constexpr std::array<std::uint8_t, kRecordingMarkerSize> kHeaderMarker = {'^', '^', '^', '^', '^', '^', '^', '^'};
inline constexpr std::array<std::uint8_t, kRecordingMarkerSize> kBlockMarker = {'&', '^', '&', '^', '&', '^', '&', '^'};

inline constexpr std::size_t kRecordingHeaderHeadSize = 12;  // marker and subnet count
inline constexpr std::size_t kRecordedSubnetSize = 12;
inline constexpr std::size_t kBlockItemHeadSize = 16;        // marker, byte count and time
// The most subnets a header may hold: the engine's table never holds more.
inline constexpr std::uint32_t kMaxRecordedSubnets = 200;

static_assert(kRecordingHeaderHeadSize == kRecordingMarkerSize + 4);
static_assert(kBlockItemHeadSize == kRecordingMarkerSize + 4 + 4);
static_assert(kRecordedSubnetSize == sizeof(Subnet));

// A whole header holding the subnets.
std::vector<std::uint8_t> EncodeRecordingHeader(std::span<const Subnet> subnets);

// The head of one block item.
std::array<std::uint8_t, kBlockItemHeadSize> EncodeBlockItemHead(std::uint32_t byte_count, DBTime written);

// The subnets of a header's entries, `count` x 12 bytes.
std::vector<Subnet> DecodeRecordedSubnets(std::span<const std::uint8_t> entries);

}  // namespace capture
