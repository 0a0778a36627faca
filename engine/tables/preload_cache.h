#pragma once
// PreloadCache: one per analysis thread when preloading is on. It spares the identity tables
// their work per packet: an address map and a name map to EndpointIDs, each with a fixed region
// of the preloaded remote sites that is never evicted, and a connection table of its own, which
// the thread uses in place of the engine's (and which the statistics update reads through the
// engine's list of connection tables).
//
// Names are keys byte for byte up to their NUL, at most 39 characters (longer ones are cut);
// callers lower-case them where they need to.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/tables/connection_table.h"
#include "engine/tables/crc32.h"
#include "engine/tables/lru_hash_table.h"

namespace engine {

struct PreloadAddressSlot {
    uint32_t address;  // IPv4 address, memory form
    uint32_t id;
    int32_t prev;
    int32_t next;
};
static_assert(sizeof(PreloadAddressSlot) == 16);

inline constexpr size_t kPreloadNameSize = 40;

struct PreloadNameSlot {
    char name[kPreloadNameSize];  // NUL-terminated, at most 39 characters
    uint32_t id;
    int32_t prev;
    int32_t next;
};
static_assert(sizeof(PreloadNameSlot) == 52);

struct PreloadAddressTraits {
    using Slot = PreloadAddressSlot;
    using Key = uint32_t;
    static uint32_t Hash(uint32_t address) { return Crc32(&address, sizeof address); }
    static bool Matches(const PreloadAddressSlot& slot, uint32_t address) {
        return slot.address == address;
    }
    static uint32_t KeyOf(const PreloadAddressSlot& slot) { return slot.address; }
};

struct PreloadNameTraits {
    using Slot = PreloadNameSlot;
    using Key = std::string_view;  // already cut to 39 characters and at its NUL
    static uint32_t Hash(std::string_view name) { return Crc32(name.data(), name.size()); }
    static bool Matches(const PreloadNameSlot& slot, std::string_view name) {
        return KeyOf(slot) == name;
    }
    static std::string_view KeyOf(const PreloadNameSlot& slot) {
        return std::string_view(slot.name, strnlen(slot.name, kPreloadNameSize - 1));
    }
};

class PreloadCache {
  public:
    // Slots of each map beyond its preloaded entries.
    static constexpr int32_t kFreeSlots = 10000;

    // Sizes a map for `preloaded` fixed entries plus kFreeSlots and empties it; false when the
    // memory cannot be had.
    bool InitAddressMap(int32_t preloaded);
    bool InitNameMap(int32_t preloaded);

    // Put a preloaded site into a map's fixed region; false once the region is full.
    bool PreloadAddress(uint32_t address, uint32_t id);
    bool PreloadName(std::string_view name, uint32_t id);

    // The EndpointID stored for the address or name (made the most recently used), or 0.
    uint32_t Get(uint32_t address);
    uint32_t Get(std::string_view name);

    // Stores an EndpointID, taking the least recently used slot when the key is missing.
    void Set(uint32_t address, uint32_t id);
    void Set(std::string_view name, uint32_t id);

    ConnectionTable& connection_table() { return connections_; }

    // For tests and diagnostics.
    int32_t name_fixed_limit() const;
    int32_t name_fixed_count() const;

  private:
    using AddressMap = LruHashTable<PreloadAddressTraits>;
    using NameMap = LruHashTable<PreloadNameTraits>;

    AddressMap addresses_;
    NameMap names_;
    ConnectionTable connections_;
};

}  // namespace engine
