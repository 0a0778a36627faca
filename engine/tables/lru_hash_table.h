#pragma once
// LruHashTable: a fixed array of slots allocated once, an open-addressing index with twice as
// many buckets as slots, and a least-recently-used list through the slots, so that a full table
// reuses its oldest slot instead of growing. Every per-packet table of the engine is one.
//
// Slots below the fixed limit form a fixed region, filled once by FixedInsert and never reused
// or moved; the slots from there to the end form one doubly linked list, oldest first.
//
// A Traits type describes an instance:
//   using Slot = ...;  trivially copyable, with int32_t members `prev` and `next`
//   using Key = ...;
//   static uint32_t Hash(const Key&);               the bucket hash (Crc32 of the key bytes)
//   static bool Matches(const Slot&, const Key&);   whether the stored slot holds the key
//   static Key KeyOf(const Slot&);                  the key a slot holds
//
// None of the operations takes the table's lock: the caller holds lock() around them (the
// instance classes do that for their users).

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "engine/tables/table_lock.h"

namespace engine {

template <typename Traits>
class LruHashTable {
  public:
    using Slot = typename Traits::Slot;
    using Key = typename Traits::Key;

    static_assert(std::is_trivially_copyable_v<Slot>);
    static_assert(std::is_trivially_default_constructible_v<Slot>);

    static constexpr int32_t kNone = -1;
    // The bucket numbers of 2 x capacity must fit the index's 32-bit entries.
    static constexpr int32_t kMaxCapacity = 0x3FFFFFFF;

    LruHashTable() = default;
    LruHashTable(const LruHashTable&) = delete;
    LruHashTable& operator=(const LruHashTable&) = delete;

    // Allocates `capacity` slots and twice as many buckets when the capacity changes, then empties
    // the table with slots [fixed_limit, capacity) linked in order. False when the memory cannot be
    // had (or the capacity is beyond kMaxCapacity or negative): the table then has capacity 0.
    bool Init(int32_t capacity, int32_t fixed_limit = 0) {
        if (capacity < 0 || capacity > kMaxCapacity) {
            Free();
            return false;
        }
        if (capacity != capacity_) {
            Free();
            if (capacity > 0) {
                std::unique_ptr<Slot[]> slots(new (std::nothrow) Slot[capacity]);
                if (!slots) return false;
                std::unique_ptr<int32_t[]> buckets(new (std::nothrow)
                                                       int32_t[2 * size_t(capacity)]);
                if (!buckets) return false;
                slots_ = std::move(slots);
                buckets_ = std::move(buckets);
            }
            capacity_ = capacity;
        }
        if (fixed_limit < 0) fixed_limit = 0;
        if (fixed_limit > capacity) fixed_limit = capacity;
        Reset(fixed_limit);
        return true;
    }

    // The bucket holding the key, or the first empty bucket of its probe path; kNone when the
    // table has no slots.
    int32_t Find(const Key& key) const {
        if (capacity_ == 0) return kNone;
        const uint32_t bucket_count = 2 * uint32_t(capacity_);
        uint32_t b = Traits::Hash(key) % bucket_count;
        while (buckets_[b] != kNone && !Traits::Matches(slots_[buckets_[b]], key)) {
            if (++b == bucket_count) b = 0;
        }
        return int32_t(b);
    }

    // The slot a bucket points to (kNone when empty); `bucket` may be kNone.
    int32_t SlotAt(int32_t bucket) const { return bucket == kNone ? kNone : buckets_[bucket]; }

    // Moves a slot of the list to its newest end; slots of the fixed region never move.
    void Touch(int32_t s) {
        if (s == newest_ || s < list_start_) return;
        Unlink(s);
        LinkNewest(s);
    }

    // Empties a bucket and repairs the probe paths of the keys behind it, so that no look-up
    // meets a hole on its path.
    void Remove(int32_t bucket) {
        if (bucket == kNone || buckets_[bucket] == kNone) return;
        const uint32_t bucket_count = 2 * uint32_t(capacity_);
        buckets_[bucket] = kNone;
        uint32_t c = uint32_t(bucket);
        for (;;) {
            if (++c == bucket_count) c = 0;
            const int32_t s = buckets_[c];
            if (s == kNone) break;
            const int32_t home = Find(Traits::KeyOf(slots_[s]));
            if (home != int32_t(c)) {
                buckets_[home] = s;
                buckets_[c] = kNone;
            }
        }
    }

    // Reuses the oldest slot for `key`: indexes the key to it and makes it the newest. The slot's
    // content is left to the caller. The old key is unindexed only when its bucket points to this
    // slot: a slot that never held an entry, or whose key was indexed again for a newer slot,
    // owns no bucket, and the bucket of its key (the all-zero key of a never-used slot is the
    // skipped-blocks event's) belongs to another slot. A key already indexed elsewhere now
    // points here; the other slot keeps its content until it is reused. kNone without slots.
    int32_t TakeOldest(const Key& key) {
        if (oldest_ == kNone) return kNone;
        const int32_t s = oldest_;
        if (fresh_ > 0) {
            --fresh_;
        } else {
            const int32_t old_bucket = Find(Traits::KeyOf(slots_[s]));
            if (buckets_[old_bucket] == s) Remove(old_bucket);
        }
        buckets_[Find(key)] = s;
        Touch(s);
        return s;
    }

    // Whether the next TakeOldest takes a slot that never held an entry since Init.
    bool OldestIsFresh() const { return fresh_ > 0; }

    // Puts an entry into the fixed region. Dropped once the fixed count has reached the fixed
    // limit. An entry whose key is already there overwrites that slot and lowers the fixed limit,
    // so that the limit keeps counting the distinct entries still to come.
    bool FixedInsert(const Slot& entry) {
        if (fixed_count_ >= fixed_limit_) return false;
        const int32_t b = Find(Traits::KeyOf(entry));
        const int32_t existing = buckets_[b];
        if (existing == kNone) {
            const int32_t s = fixed_count_++;
            slots_[s] = entry;
            slots_[s].prev = kNone;
            slots_[s].next = kNone;
            buckets_[b] = s;
        } else {
            const int32_t prev = slots_[existing].prev;
            const int32_t next = slots_[existing].next;
            slots_[existing] = entry;
            slots_[existing].prev = prev;
            slots_[existing].next = next;
            --fixed_limit_;
        }
        return true;
    }

    // Empties every bucket; the slots keep their content and their place in the list.
    void ClearIndex() {
        for (int64_t b = 0; b < 2 * int64_t(capacity_); ++b) buckets_[b] = kNone;
    }

    Slot& slot(int32_t s) { return slots_[s]; }
    const Slot& slot(int32_t s) const { return slots_[s]; }

    int32_t capacity() const { return capacity_; }
    int32_t oldest() const { return oldest_; }
    int32_t newest() const { return newest_; }
    int32_t fixed_count() const { return fixed_count_; }
    int32_t fixed_limit() const { return fixed_limit_; }

    TableLock& lock() const { return lock_; }

  private:
    void Free() {
        slots_.reset();
        buckets_.reset();
        capacity_ = 0;
        Reset(0);
    }

    void Reset(int32_t fixed_limit) {
        ClearIndex();
        if (capacity_ > 0)
            std::memset(static_cast<void*>(slots_.get()), 0, sizeof(Slot) * size_t(capacity_));
        for (int32_t i = fixed_limit; i < capacity_; ++i) {
            slots_[i].prev = i == fixed_limit ? kNone : i - 1;
            slots_[i].next = i == capacity_ - 1 ? kNone : i + 1;
        }
        const bool has_list = fixed_limit < capacity_;
        oldest_ = has_list ? fixed_limit : kNone;
        newest_ = has_list ? capacity_ - 1 : kNone;
        list_start_ = fixed_limit;
        fixed_count_ = 0;
        fixed_limit_ = fixed_limit;
        fresh_ = capacity_ - fixed_limit;
    }

    void Unlink(int32_t s) {
        const int32_t prev = slots_[s].prev;
        const int32_t next = slots_[s].next;
        if (prev == kNone) {
            oldest_ = next;
        } else {
            slots_[prev].next = next;
        }
        if (next == kNone) {
            newest_ = prev;
        } else {
            slots_[next].prev = prev;
        }
    }

    void LinkNewest(int32_t s) {
        slots_[s].prev = newest_;
        slots_[s].next = kNone;
        if (newest_ == kNone) {
            oldest_ = s;
        } else {
            slots_[newest_].next = s;
        }
        newest_ = s;
    }

    std::unique_ptr<Slot[]> slots_;
    std::unique_ptr<int32_t[]> buckets_;
    int32_t capacity_ = 0;
    int32_t oldest_ = kNone;
    int32_t newest_ = kNone;
    int32_t fixed_count_ = 0;
    int32_t fixed_limit_ = 0;
    int32_t list_start_ = 0;  // the fixed limit Init set: the first slot of the list
    int32_t fresh_ = 0;       // list slots never taken since Init; they sit at the oldest end
    mutable TableLock lock_;
};

}  // namespace engine
