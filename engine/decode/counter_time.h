#pragma once
// Performance-counter differences in microseconds: the route tracer turns the capture timestamps
// of a probe and its answer into a round-trip time with it.

#include <cstdint>

namespace engine {

// A counter difference of 38 bits (the low word and the low 6 bits of the high word) in
// microseconds. Differences longer than the result can hold give its largest value.
int CounterToMicroseconds(uint32_t low, uint32_t high);

}  // namespace engine
