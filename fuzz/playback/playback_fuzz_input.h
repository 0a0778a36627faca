#pragma once
// The input of the playback fuzz target: one options byte, then the recording file's bytes.
//   bits 0-1  Speed: 0 (no pacing), 1.0, 2.0, 0.5
//   bits 2-3  Loop: extra passes (0: without end, bounded by the target's read limit)
//   bit 4     reads of 8200 bytes (the second buffer set) instead of 8192

#include <cstddef>
#include <cstdint>

namespace playback_fuzz {

inline constexpr std::size_t kOptionsSize = 1;

inline float SpeedOf(std::uint8_t options) {
    constexpr float kSpeeds[] = {0.0f, 1.0f, 2.0f, 0.5f};
    return kSpeeds[options & 3];
}
inline int LoopOf(std::uint8_t options) { return (options >> 2) & 3; }
inline std::size_t ReadSizeOf(std::uint8_t options) { return (options & 0x10) != 0 ? 8200 : 8192; }

inline std::uint8_t Options(int speed_index, int loop, bool second_set) {
    return static_cast<std::uint8_t>((speed_index & 3) | ((loop & 3) << 2) | (second_set ? 0x10 : 0));
}

}  // namespace playback_fuzz
