#pragma once
// A small slot type for exercising LruHashTable directly: a u32 key and a value.

#include <cstdint>

#include "engine/tables/crc32.h"

namespace engine::testing {

struct TestSlot {
    uint32_t key;
    uint32_t value;
    int32_t prev;
    int32_t next;
};

// Hashes as the engine's tables do.
struct CrcTraits {
    using Slot = TestSlot;
    using Key = uint32_t;
    static uint32_t Hash(uint32_t key) { return Crc32(&key, sizeof key); }
    static bool Matches(const TestSlot& slot, uint32_t key) { return slot.key == key; }
    static uint32_t KeyOf(const TestSlot& slot) { return slot.key; }
};

// The start bucket is the key divided by 100, so tests can line keys up into clusters.
struct PlacedTraits {
    using Slot = TestSlot;
    using Key = uint32_t;
    static uint32_t Hash(uint32_t key) { return key / 100; }
    static bool Matches(const TestSlot& slot, uint32_t key) { return slot.key == key; }
    static uint32_t KeyOf(const TestSlot& slot) { return slot.key; }
};

}  // namespace engine::testing
