#pragma once
// RuleMaskCache: EndpointID -> mask of the blocking rules that can apply to it (bit i = rule i),
// so that the rule evaluation does not work the mask out per packet. Masks are computed outside
// the cache's lock, because computing takes the rules lock, which comes before this one; two
// threads may compute the same mask, and the second insert only touches.

#include <cstdint>
#include <functional>

#include "engine/tables/crc32.h"
#include "engine/tables/lru_hash_table.h"

namespace engine {

struct RuleMaskSlot {
    uint32_t id;
    uint32_t mask;
    int32_t prev;
    int32_t next;
};
static_assert(sizeof(RuleMaskSlot) == 16);

struct RuleMaskCacheTraits {
    using Slot = RuleMaskSlot;
    using Key = uint32_t;
    static uint32_t Hash(uint32_t id) { return Crc32(&id, sizeof id); }
    static bool Matches(const RuleMaskSlot& slot, uint32_t id) { return slot.id == id; }
    static uint32_t KeyOf(const RuleMaskSlot& slot) { return slot.id; }
};

class RuleMaskCache {
  public:
    // Computes the mask of one EndpointID (the blocking rules' GetRuleMaskForID).
    using ComputeMask = std::function<uint32_t(uint32_t id)>;

    explicit RuleMaskCache(ComputeMask compute) : compute_(std::move(compute)) {}

    // Sizes the cache (reallocating only when the capacity changes) and empties it. False when
    // the memory cannot be had: the cache then has no slots and every call computes the mask.
    bool Init(int32_t capacity);

    // The cached mask, or a freshly computed one that is then cached.
    uint32_t GetRuleMask(uint32_t id);

    // Recomputes and stores the mask of an EndpointID whose names, address or category changed.
    void Refresh(uint32_t id);

    // Forgets every mask (the rules changed): the buckets are emptied, the slots stay linked.
    void Clear();

    int32_t capacity() const;

  private:
    using Table = LruHashTable<RuleMaskCacheTraits>;

    // Caller holds the lock. Stores the mask, taking the oldest slot when the id is missing;
    // `overwrite` false keeps a mask another thread stored meanwhile.
    void StoreLocked(uint32_t id, uint32_t mask, bool overwrite);

    ComputeMask compute_;
    Table table_;
};

}  // namespace engine
