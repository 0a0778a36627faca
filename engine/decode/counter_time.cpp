#include "engine/decode/counter_time.h"

#include <limits>

#include "platform/runtime/clock.h"

namespace engine {

int CounterToMicroseconds(uint32_t low, uint32_t high) {
    // The counter's frequency never changes while the system runs.
    static const int64_t frequency = platform::runtime::kPerformanceFrequency;
    const uint64_t ticks = (static_cast<uint64_t>(high & 0x3F) << 32) | low;
    // 2^38 ticks times 10^6 stays below 2^63.
    const uint64_t microseconds = ticks * 1'000'000u / static_cast<uint64_t>(frequency);
    constexpr uint64_t kLargest = std::numeric_limits<int>::max();
    return static_cast<int>(microseconds < kLargest ? microseconds : kLargest);
}

}  // namespace engine
