#pragma once
// BandwidthConfig: the bandwidth settings as they travel in the console protocol (GetBandwidth,
// SetBandwidth). 12 bytes, little-endian:
//
//    0  u32  WANBandwidth        bits per second
//    4  u32  ThresholdCritical
//    8  u32  ThresholdAttention

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace console {

inline constexpr std::size_t kBandwidthConfigSize = 12;

struct BandwidthConfig {
    std::uint32_t WANBandwidth = 0;
    std::uint32_t ThresholdCritical = 0;
    std::uint32_t ThresholdAttention = 0;

    friend bool operator==(const BandwidthConfig&, const BandwidthConfig&) = default;
};

using BandwidthConfigBytes = std::array<std::uint8_t, kBandwidthConfigSize>;

BandwidthConfigBytes EncodeBandwidthConfig(const BandwidthConfig& config);

// False when fewer than 12 bytes are given; bytes after the record are not read.
bool DecodeBandwidthConfig(std::span<const std::uint8_t> bytes, BandwidthConfig* config);

}  // namespace console
