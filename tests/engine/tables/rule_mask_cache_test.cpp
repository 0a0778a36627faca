#include "engine/tables/rule_mask_cache.h"

#include <gtest/gtest.h>

#include <map>

namespace engine {
namespace {

// Counts the computations per EndpointID; the mask is the ID's low bits plus a generation, so a
// recomputed mask is told from a cached one.
class CountingRules {
  public:
    uint32_t GetRuleMaskForID(uint32_t id) {
        ++computed[id];
        return (id & 0xFFFF) | generation << 16;
    }
    std::map<uint32_t, int> computed;
    uint32_t generation = 0;
};

class RuleMaskCacheTest : public ::testing::Test {
  protected:
    CountingRules rules_;
    RuleMaskCache cache_{[this](uint32_t id) { return rules_.GetRuleMaskForID(id); }};
};

TEST_F(RuleMaskCacheTest, ComputesOncePerEndpointWhileCached) {
    ASSERT_TRUE(cache_.Init(8));
    for (int round = 0; round < 3; ++round) {
        for (uint32_t id : {0x80000001u, 0x00010002u, 0u})
            EXPECT_EQ(cache_.GetRuleMask(id), id & 0xFFFF);
    }
    EXPECT_EQ(rules_.computed,
              (std::map<uint32_t, int>{{0u, 1}, {0x00010002u, 1}, {0x80000001u, 1}}));
}

TEST_F(RuleMaskCacheTest, AfterClearEveryLookupComputesAnew) {
    ASSERT_TRUE(cache_.Init(4));
    const uint32_t ids[] = {1, 2, 3, 4};
    for (uint32_t id : ids) cache_.GetRuleMask(id);
    rules_.generation = 1;
    cache_.Clear();
    for (uint32_t id : ids) EXPECT_EQ(cache_.GetRuleMask(id), id | 1u << 16) << id;
    for (uint32_t id : ids) EXPECT_EQ(rules_.computed[id], 2) << id;
    // The new masks are cached again, although the cleared slots were reused for them.
    for (uint32_t id : ids) EXPECT_EQ(cache_.GetRuleMask(id), id | 1u << 16) << id;
    for (uint32_t id : ids) EXPECT_EQ(rules_.computed[id], 2) << id;
}

TEST_F(RuleMaskCacheTest, WithoutSlotsEveryCallComputes) {
    for (int round = 0; round < 3; ++round) cache_.GetRuleMask(7);
    EXPECT_EQ(rules_.computed[7], 3);
    ASSERT_TRUE(cache_.Init(0));
    cache_.GetRuleMask(7);
    cache_.Refresh(7);
    cache_.Clear();
    EXPECT_EQ(rules_.computed[7], 5);
}

TEST_F(RuleMaskCacheTest, RefreshReplacesTheCachedMask) {
    ASSERT_TRUE(cache_.Init(4));
    EXPECT_EQ(cache_.GetRuleMask(9), 9u);
    rules_.generation = 2;
    cache_.Refresh(9);
    EXPECT_EQ(cache_.GetRuleMask(9), 9u | 2u << 16);
    cache_.Refresh(10);  // not cached yet: stored
    EXPECT_EQ(cache_.GetRuleMask(10), 10u | 2u << 16);
    EXPECT_EQ(rules_.computed[9], 2);
    EXPECT_EQ(rules_.computed[10], 1);
}

TEST_F(RuleMaskCacheTest, FullCacheForgetsTheLeastRecentlyUsedMask) {
    ASSERT_TRUE(cache_.Init(2));
    cache_.GetRuleMask(1);
    cache_.GetRuleMask(2);
    cache_.GetRuleMask(1);
    cache_.GetRuleMask(3);  // evicts 2
    cache_.GetRuleMask(1);
    cache_.GetRuleMask(2);
    EXPECT_EQ(rules_.computed[1], 1);
    EXPECT_EQ(rules_.computed[2], 2);
}

}  // namespace
}  // namespace engine
