#include "engine/tables/preload_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

std::string OtherName(int i) {
    return "host" + std::to_string(i) + ".example.net";
}

TEST(PreloadCache, PreloadedNameSurvivesTenThousandOthersAndAOnceSeenNameDoesNot) {
    PreloadCache cache;
    ASSERT_TRUE(cache.InitNameMap(1));
    ASSERT_TRUE(cache.PreloadName("blocked.example.com", 0x80000011));
    cache.Set("seen-once.example.org", 0x80000012);
    for (int i = 0; i < PreloadCache::kFreeSlots; ++i)
        cache.Set(OtherName(i), 0x80001000 + uint32_t(i));
    EXPECT_EQ(cache.Get("blocked.example.com"), 0x80000011u);
    EXPECT_EQ(cache.Get("seen-once.example.org"), 0u);
    EXPECT_EQ(cache.Get(OtherName(0)), 0x80001000u);
    EXPECT_EQ(cache.Get(OtherName(PreloadCache::kFreeSlots - 1)), 0x80001000u + 9999);
}

TEST(PreloadCache, FixedNameInsertedTwiceLowersTheFixedLimit) {
    PreloadCache cache;
    ASSERT_TRUE(cache.InitNameMap(3));  // three sites counted, two of them under one name
    EXPECT_TRUE(cache.PreloadName("a.example", 0x80000001));
    EXPECT_TRUE(cache.PreloadName("a.example", 0x80000002));
    EXPECT_EQ(cache.name_fixed_limit(), 2);
    EXPECT_EQ(cache.name_fixed_count(), 1);
    EXPECT_EQ(cache.Get("a.example"), 0x80000002u);
    EXPECT_TRUE(cache.PreloadName("b.example", 0x80000003));
    EXPECT_FALSE(cache.PreloadName("c.example", 0x80000004));
    EXPECT_EQ(cache.Get("c.example"), 0u);
}

TEST(PreloadCache, NamesAreCutTo39CharactersAndCompareExactly) {
    PreloadCache cache;
    ASSERT_TRUE(cache.InitNameMap(0));
    const std::string name39(39, 'n');
    cache.Set(name39 + "-and-more", 0x80000005);
    EXPECT_EQ(cache.Get(name39), 0x80000005u);
    EXPECT_EQ(cache.Get(name39 + "x"), 0x80000005u);
    EXPECT_EQ(cache.Get(std::string(38, 'n')), 0u);
    cache.Set("Mixed.Example", 0x80000006);
    EXPECT_EQ(cache.Get("mixed.example"), 0u);  // callers lower-case where they need to
    EXPECT_EQ(cache.Get("Mixed.Example"), 0x80000006u);
    cache.Set("Mixed.Example", 0x80000007);  // a hit overwrites the ID
    EXPECT_EQ(cache.Get("Mixed.Example"), 0x80000007u);
}

TEST(PreloadCache, AddressMapKeepsPreloadedAddresses) {
    PreloadCache cache;
    ASSERT_TRUE(cache.InitAddressMap(2));
    EXPECT_TRUE(cache.PreloadAddress(0x0100000A, 0x80000001));
    EXPECT_TRUE(cache.PreloadAddress(0x0200000A, 0x80000002));
    EXPECT_FALSE(cache.PreloadAddress(0x0300000A, 0x80000003));
    cache.Set(0x0400000A, 0x00010004);
    for (uint32_t i = 0; i < uint32_t(PreloadCache::kFreeSlots); ++i) cache.Set(0x0A000000 + i, 1);
    EXPECT_EQ(cache.Get(0x0100000A), 0x80000001u);
    EXPECT_EQ(cache.Get(0x0200000A), 0x80000002u);
    EXPECT_EQ(cache.Get(0x0300000A), 0u);
    EXPECT_EQ(cache.Get(0x0400000A), 0u);
}

TEST(PreloadCache, UninitialisedMapsMissAndOwnConnectionTableIsSeparate) {
    PreloadCache cache;
    cache.Set(0x0100000A, 5);
    cache.Set("x", 5);
    EXPECT_EQ(cache.Get(0x0100000A), 0u);
    EXPECT_EQ(cache.Get("x"), 0u);
    ASSERT_TRUE(cache.connection_table().Init(6666));
    EXPECT_EQ(cache.connection_table().capacity(), 6666);
}

}  // namespace
}  // namespace engine
