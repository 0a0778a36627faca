#include "engine/tables/lru_hash_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/tables/test_slots.h"

namespace engine {
namespace {

using testing::CrcTraits;
using testing::PlacedTraits;

template <typename Traits>
int32_t Insert(LruHashTable<Traits>& t, uint32_t key, uint32_t value = 0) {
    const int32_t s = t.TakeOldest(key);
    if (s >= 0) {
        t.slot(s).key = key;
        t.slot(s).value = value;
    }
    return s;
}

template <typename Traits>
int32_t Lookup(const LruHashTable<Traits>& t, uint32_t key) {
    return t.SlotAt(t.Find(key));
}

// The list from oldest to newest, checking the back links on the way.
template <typename Traits>
std::vector<int32_t> ListOrder(const LruHashTable<Traits>& t) {
    std::vector<int32_t> order;
    int32_t prev = -1;
    for (int32_t s = t.oldest(); s != -1; s = t.slot(s).next) {
        EXPECT_EQ(t.slot(s).prev, prev);
        order.push_back(s);
        prev = s;
    }
    EXPECT_EQ(t.newest(), prev);
    return order;
}

TEST(LruHashTable, WithoutSlotsStoresNothingAndMissesEveryLookup) {
    LruHashTable<CrcTraits> never_initialised;
    EXPECT_EQ(never_initialised.Find(0), -1);

    LruHashTable<CrcTraits> t;
    ASSERT_TRUE(t.Init(0));
    EXPECT_EQ(t.capacity(), 0);
    for (uint32_t key : {0u, 1u, 0xFFFFFFFFu}) {
        EXPECT_EQ(t.Find(key), -1);
        EXPECT_EQ(t.SlotAt(t.Find(key)), -1);
        EXPECT_EQ(t.TakeOldest(key), -1);
    }
    EXPECT_FALSE(t.FixedInsert(testing::TestSlot{7, 7, -1, -1}));
    t.Remove(t.Find(7));
    t.ClearIndex();
    EXPECT_EQ(t.oldest(), -1);
    EXPECT_EQ(t.newest(), -1);
}

TEST(LruHashTable, FailedInitLeavesNoSlots) {
    LruHashTable<CrcTraits> t;
    ASSERT_TRUE(t.Init(8));
    Insert(t, 5);
    EXPECT_FALSE(t.Init(LruHashTable<CrcTraits>::kMaxCapacity + 1));
    EXPECT_EQ(t.capacity(), 0);
    EXPECT_EQ(t.Find(5), -1);
    EXPECT_EQ(t.TakeOldest(5), -1);
    EXPECT_FALSE(t.Init(-1));
    EXPECT_EQ(t.capacity(), 0);
    ASSERT_TRUE(t.Init(8));  // usable again
    EXPECT_GE(Insert(t, 5), 0);
}

TEST(LruHashTable, InitEmptiesAndLinksTheSlotsInOrder) {
    LruHashTable<CrcTraits> t;
    ASSERT_TRUE(t.Init(6, 2));
    EXPECT_EQ(ListOrder(t), (std::vector<int32_t>{2, 3, 4, 5}));
    Insert(t, 1, 11);
    ASSERT_TRUE(t.Init(6, 2));  // same capacity: emptied, not reallocated
    EXPECT_EQ(Lookup(t, 1), -1);
    EXPECT_EQ(t.slot(2).value, 0u);
    EXPECT_EQ(ListOrder(t), (std::vector<int32_t>{2, 3, 4, 5}));
}

TEST(LruHashTable, FullTableReusesTheLeastRecentlyUsedSlot) {
    LruHashTable<CrcTraits> t;
    ASSERT_TRUE(t.Init(4));
    for (uint32_t k = 1; k <= 4; ++k) Insert(t, k);
    t.Touch(Lookup(t, 1));  // 1 was the oldest; now 2 is
    const int32_t s = Insert(t, 5);
    EXPECT_EQ(Lookup(t, 2), -1);
    EXPECT_EQ(Lookup(t, 5), s);
    for (uint32_t k : {1u, 3u, 4u}) EXPECT_GE(Lookup(t, k), 0) << k;
    EXPECT_EQ(t.newest(), s);
}

TEST(LruHashTable, RemoveRepairsTheClusterBehindIt) {
    // Capacity 4 gives 8 buckets; keys 600..699 start at bucket 6, 700..799 at bucket 7, so the
    // cluster runs 6, 7, 0, 1 around the end of the index.
    struct Case {
        const char* name;
        uint32_t removed;
    };
    const Case cases[] = {{"head", 600}, {"middle", 700}, {"wrapped", 601}, {"tail", 701}};
    for (const Case& c : cases) {
        LruHashTable<PlacedTraits> t;
        ASSERT_TRUE(t.Init(4));
        const uint32_t keys[] = {600, 700, 601, 701};
        for (uint32_t k : keys) Insert(t, k, k);
        ASSERT_EQ(t.Find(701), 1) << "the cluster wraps";
        t.Remove(t.Find(c.removed));
        for (uint32_t k : keys) {
            if (k == c.removed) {
                EXPECT_EQ(Lookup(t, k), -1) << c.name;
            } else {
                ASSERT_GE(Lookup(t, k), 0) << c.name << " lost " << k;
                EXPECT_EQ(t.slot(Lookup(t, k)).value, k) << c.name;
            }
        }
        // Removing a key whose slot holds no bucket changes nothing.
        t.Remove(t.Find(c.removed));
        for (uint32_t k : keys) EXPECT_EQ(Lookup(t, k) >= 0, k != c.removed) << c.name;
    }
}

TEST(LruHashTable, TakeOldestLeavesABucketThatIsNotItsOwn) {
    LruHashTable<CrcTraits> t;
    ASSERT_TRUE(t.Init(3));
    const int32_t first = Insert(t, 9, 1);
    Insert(t, 10);
    Insert(t, 11);
    t.Touch(first);
    // The key is indexed again for a newer slot (a restart): the old slot keeps its content.
    const int32_t second = Insert(t, 9, 2);
    ASSERT_NE(second, first);
    EXPECT_EQ(Lookup(t, 9), second);
    EXPECT_EQ(t.slot(first).key, 9u);
    Insert(t, 12);
    ASSERT_EQ(t.oldest(), first);
    // Reusing the old slot must not unindex the newer entry of the same key.
    Insert(t, 13);
    EXPECT_EQ(Lookup(t, 9), second);
    EXPECT_EQ(t.slot(second).value, 2u);
}

TEST(LruHashTable, NeverUsedSlotsDoNotUnindexTheAllZeroKey) {
    LruHashTable<CrcTraits> t;
    ASSERT_TRUE(t.Init(4));
    const int32_t zero = Insert(t, 0, 77);           // the skipped-blocks event's key
    for (uint32_t k = 1; k <= 3; ++k) Insert(t, k);  // these take never-used, all-zero slots
    EXPECT_EQ(Lookup(t, 0), zero);
    EXPECT_EQ(t.slot(zero).value, 77u);
}

TEST(LruHashTable, ClearedIndexLeavesSlotsLinkedAndTheirReuseHarmless) {
    LruHashTable<CrcTraits> t;
    ASSERT_TRUE(t.Init(3));
    for (uint32_t k = 1; k <= 3; ++k) Insert(t, k);
    const std::vector<int32_t> order = ListOrder(t);
    t.ClearIndex();
    EXPECT_EQ(ListOrder(t), order);
    for (uint32_t k = 1; k <= 3; ++k) EXPECT_EQ(Lookup(t, k), -1);
    // Key 3 comes back in the oldest slot (which held 1); then the slots that still hold the
    // keys 2 and 3 from before are reused, and neither may unindex the new 3.
    const int32_t three = Insert(t, 3, 33);
    Insert(t, 4);
    Insert(t, 5);
    EXPECT_EQ(Lookup(t, 3), three);
    EXPECT_EQ(t.slot(three).value, 33u);
}

TEST(LruHashTable, FixedRegionIsNeverReusedNorMoved) {
    LruHashTable<CrcTraits> t;
    ASSERT_TRUE(t.Init(5, 2));
    EXPECT_TRUE(t.FixedInsert({100, 1, -1, -1}));
    EXPECT_TRUE(t.FixedInsert({200, 2, -1, -1}));
    EXPECT_FALSE(t.FixedInsert({300, 3, -1, -1}));  // beyond the fixed limit: dropped
    EXPECT_EQ(Lookup(t, 300), -1);
    EXPECT_EQ(Lookup(t, 100), 0);
    EXPECT_EQ(Lookup(t, 200), 1);

    const std::vector<int32_t> before = ListOrder(t);
    t.Touch(0);
    t.Touch(1);
    EXPECT_EQ(ListOrder(t), before);
    for (uint32_t k = 1; k <= 10; ++k) {
        EXPECT_GE(Insert(t, k), 2);
    }
    EXPECT_EQ(t.slot(Lookup(t, 100)).value, 1u);
    EXPECT_EQ(t.slot(Lookup(t, 200)).value, 2u);
}

TEST(LruHashTable, FixedKeyInsertedTwiceOverwritesAndLowersTheLimit) {
    LruHashTable<CrcTraits> t;
    ASSERT_TRUE(t.Init(13, 3));  // three entries counted, one of them twice
    EXPECT_TRUE(t.FixedInsert({100, 1, -1, -1}));
    EXPECT_TRUE(t.FixedInsert({100, 2, -1, -1}));
    EXPECT_EQ(t.fixed_limit(), 2);
    EXPECT_EQ(t.fixed_count(), 1);
    EXPECT_EQ(t.slot(Lookup(t, 100)).value, 2u);
    EXPECT_TRUE(t.FixedInsert({200, 3, -1, -1}));
    EXPECT_FALSE(t.FixedInsert({300, 4, -1, -1}));
    EXPECT_EQ(t.fixed_count(), 2);
    // The list still starts where Init put it.
    EXPECT_EQ(t.oldest(), 3);
}

}  // namespace
}  // namespace engine
