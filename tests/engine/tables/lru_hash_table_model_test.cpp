// LruHashTable against a reference model: a map for the index and a list for the use order.
// Random operations over a small key domain (with the all-zero key frequent) exercise finds,
// evictions, re-insertion of present keys through TakeOldest, removal with cluster repair, a
// cleared index and a fixed region; after every operation each key's slot and the whole list
// must agree with the model.

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/tables/lru_hash_table.h"
#include "tests/engine/tables/test_slots.h"

namespace engine {
namespace {

using testing::TestSlot;

// Few start buckets, so clusters overlap and wrap.
struct ClusteringTraits {
    using Slot = TestSlot;
    using Key = uint32_t;
    static uint32_t Hash(uint32_t key) { return (key % 3) * 5; }
    static bool Matches(const TestSlot& slot, uint32_t key) { return slot.key == key; }
    static uint32_t KeyOf(const TestSlot& slot) { return slot.key; }
};

template <typename Traits>
class ModelRun {
  public:
    ModelRun(int32_t capacity, int32_t fixed, uint32_t seed)
        : n_(capacity),
          fixed_(fixed),
          rng_(seed),
          slot_key_(size_t(capacity), 0),
          slot_value_(size_t(capacity), 0) {
        EXPECT_TRUE(table_.Init(capacity, fixed));
        for (int32_t s = fixed; s < capacity; ++s) lru_.push_back(s);
        // The fixed region, counted with one key twice as a preload count would be.
        fixed_limit_ = fixed;
        for (int32_t i = 0; i < fixed; ++i) {
            const uint32_t key = i == 1 ? 1000 : 1000 + uint32_t(i);
            const uint32_t value = 5000 + uint32_t(i);
            EXPECT_TRUE(table_.FixedInsert({key, value, -1, -1}));
            auto it = index_.find(key);
            if (it == index_.end()) {
                index_[key] = fixed_count_;
                slot_key_[size_t(fixed_count_)] = key;
                slot_value_[size_t(fixed_count_)] = value;
                ++fixed_count_;
            } else {
                slot_value_[size_t(it->second)] = value;
                --fixed_limit_;
            }
        }
        EXPECT_EQ(table_.fixed_count(), fixed_count_);
        EXPECT_EQ(table_.fixed_limit(), fixed_limit_);
    }

    void Run(int steps) {
        for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
            const uint32_t key = RandomKey();
            const int op = int(rng_() % 100);
            if (op < 35) {
                FindAndTouch(key, step);
            } else if (op < 70) {
                FindOrInsert(key, step);
            } else if (op < 82) {
                Take(key);
            } else if (op < 97) {
                Remove(key);
            } else if (op < 98) {
                ClearIndex();
            } else {
                TouchFixed();
            }
            Check(step);
        }
    }

  private:
    uint32_t RandomKey() {
        const uint32_t r = rng_() % 100;
        if (r < 12) return 0;
        if (r < 16 && fixed_ > 0) return 1000 + rng_() % uint32_t(fixed_);
        return rng_() % uint32_t(2 * n_ + 3);
    }

    int32_t Lookup(uint32_t key) const {
        auto it = index_.find(key);
        return it == index_.end() ? -1 : it->second;
    }

    void MoveToNewest(int32_t s) {
        if (s < fixed_) return;
        lru_.remove(s);
        lru_.push_back(s);
    }

    void FindAndTouch(uint32_t key, int step) {
        const int32_t s = table_.SlotAt(table_.Find(key));
        ASSERT_EQ(s, Lookup(key)) << "step " << step << " key " << key;
        if (s >= 0) {
            table_.Touch(s);
            MoveToNewest(s);
        }
    }

    void Take(uint32_t key) {
        const int32_t expected = lru_.empty() ? -1 : lru_.front();
        const int32_t s = table_.TakeOldest(key);
        ASSERT_EQ(s, expected);
        if (s < 0) return;
        // The old key leaves the index only when it pointed to this slot.
        auto old = index_.find(slot_key_[size_t(s)]);
        if (old != index_.end() && old->second == s) index_.erase(old);
        index_[key] = s;
        MoveToNewest(s);
        const uint32_t value = uint32_t(rng_());
        table_.slot(s).key = key;
        table_.slot(s).value = value;
        slot_key_[size_t(s)] = key;
        slot_value_[size_t(s)] = value;
    }

    void FindOrInsert(uint32_t key, int step) {
        if (Lookup(key) >= 0) {
            FindAndTouch(key, step);
        } else {
            ASSERT_EQ(table_.SlotAt(table_.Find(key)), -1) << "step " << step;
            Take(key);
        }
    }

    void Remove(uint32_t key) {
        table_.Remove(table_.Find(key));
        index_.erase(key);
    }

    void ClearIndex() {
        table_.ClearIndex();
        index_.clear();
    }

    void TouchFixed() {
        if (fixed_count_ > 0) table_.Touch(int32_t(rng_() % uint32_t(fixed_count_)));
    }

    void Check(int step) {
        for (uint32_t key = 0; key < uint32_t(2 * n_ + 3); ++key) CheckKey(key, step);
        for (int32_t i = 0; i < fixed_; ++i) CheckKey(1000 + uint32_t(i), step);
        std::vector<int32_t> order;
        int32_t prev = -1;
        for (int32_t s = table_.oldest(); s != -1 && order.size() <= size_t(n_);
             s = table_.slot(s).next) {
            ASSERT_EQ(table_.slot(s).prev, prev) << "step " << step;
            order.push_back(s);
            prev = s;
        }
        ASSERT_EQ(table_.newest(), prev) << "step " << step;
        ASSERT_EQ(order, std::vector<int32_t>(lru_.begin(), lru_.end())) << "step " << step;
    }

    void CheckKey(uint32_t key, int step) {
        const int32_t s = table_.SlotAt(table_.Find(key));
        ASSERT_EQ(s, Lookup(key)) << "step " << step << " key " << key;
        if (s >= 0) {
            ASSERT_EQ(table_.slot(s).value, slot_value_[size_t(s)]) << "step " << step;
        }
    }

    const int32_t n_;
    const int32_t fixed_;
    std::mt19937 rng_;
    LruHashTable<Traits> table_;
    std::map<uint32_t, int32_t> index_;
    std::list<int32_t> lru_;
    std::vector<uint32_t> slot_key_;
    std::vector<uint32_t> slot_value_;
    int32_t fixed_count_ = 0;
    int32_t fixed_limit_ = 0;
};

struct ModelCase {
    int32_t capacity;
    int32_t fixed;
};

const ModelCase kModelCases[] = {{1, 0}, {2, 0}, {5, 0}, {16, 0}, {64, 0}, {6, 3}, {20, 4}};

// One body for each hashing: the CRC hash of the engine's tables, and one that clusters keys.
template <typename Traits>
class LruHashTableModel : public ::testing::Test {};
using ModelTraits = ::testing::Types<testing::CrcTraits, ClusteringTraits>;
TYPED_TEST_SUITE(LruHashTableModel, ModelTraits);

TYPED_TEST(LruHashTableModel, TableAgreesWithTheModel) {
    for (const ModelCase& c : kModelCases) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE("capacity " + std::to_string(c.capacity) + " fixed " +
                         std::to_string(c.fixed) + " seed " + std::to_string(seed));
            ModelRun<TypeParam>(c.capacity, c.fixed, seed).Run(3000);
        }
    }
}

}  // namespace
}  // namespace engine
