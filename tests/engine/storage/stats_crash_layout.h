#pragma once
// What the crash writer writes and its test checks.

#include <cstdint>

namespace stats_crash {

inline constexpr uint32_t kInterval = 900;
inline constexpr uint32_t kConnections = 40;
inline constexpr uint32_t kBase = 992304000;  // 2001-06-12 00:00 UTC

constexpr uint32_t SliceStart(uint32_t k) { return kBase + kInterval * k; }
constexpr uint32_t FirstId(uint32_t i) { return 0x00010000u + i; }
constexpr uint32_t SecondId(uint32_t i) { return 0x80000000u + i; }
// The volume of minute m of slice k; the final one is that of minute 15.
constexpr uint32_t Volume(uint32_t k, uint32_t m) { return 100 * k + m; }

}  // namespace stats_crash
