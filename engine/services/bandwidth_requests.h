#pragma once
// The console's bandwidth requests: the WAN bandwidth and the two thresholds of [Config], as the
// 12-byte BandwidthConfig, little-endian.

#include <cstdint>
#include <span>

namespace engine {

struct ConsoleConnection;

// Reply in one frame of 16 bytes: u32 1 and the BandwidthConfig.
int GetBandwidth(ConsoleConnection& connection, std::span<std::uint8_t> data);
// Data: at least 12 bytes, the BandwidthConfig. Reply u32 1, or 0 when the settings file could
// not be written.
int SetBandwidth(ConsoleConnection& connection, std::span<std::uint8_t> data);

}  // namespace engine
