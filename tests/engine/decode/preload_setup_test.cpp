// The PreloadCache set-up: sizes from NetSize and the preload counts, the [Preload] switches, and
// the preloaded sites in fixed regions that later lookups do not evict.

#include "engine/decode/preload_setup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/tables/preload_cache.h"
#include "engine/tables/table_sizes.h"
#include "tests/engine/decode/fake_preload_sources.h"
#include "tests/engine/decode/frames/frame_builder.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::PreloadCache;
using engine::PreloadSite;
using test_frames::FakePreloadSources;
using test_frames::Ip;
using test_frames::kOtherCategory;
using test_frames::kPreloadedCategory;

const uint32_t kAlpha = Ip(93, 184, 216, 34);
const uint32_t kBeta = Ip(151, 101, 1, 69);
const uint32_t kGamma = Ip(198, 51, 100, 7);
const uint32_t kUnreadable = Ip(203, 0, 113, 9);

std::vector<PreloadSite> Sites() {
    return {
        {0x80000001, kPreloadedCategory, kAlpha, "alpha.example"},
        {0x80000002, kOtherCategory, kBeta, "beta.example"},  // category not preloaded
        {0x80000003, kPreloadedCategory, 0, "named.example"},  // known by name only
        {0x80000004, kPreloadedCategory, Ip(127, 0, 0, 0), ""},
        {0x80000005, kPreloadedCategory, kGamma, ""},
        {0x80000006, kPreloadedCategory, kUnreadable, "unreadable.example"},
    };
}

// Fills both maps' free regions many times over with other keys.
void Churn(PreloadCache& cache) {
    for (uint32_t i = 0; i < 2 * PreloadCache::kFreeSlots; ++i) {
        cache.Set(0x0A000000u + i, 1);
        cache.Set("other" + std::to_string(i) + ".example", 1);
    }
}

TEST(PreloadSetup, preloaded_sites_stay_in_the_fixed_regions_as_the_switches_select) {
    struct Case {
        const char* name;
        bool addresses;
        bool names;
        std::map<uint32_t, uint32_t> by_address;  // address -> ID the cache must still give
        std::map<std::string, uint32_t> by_name;
    };
    const Case cases[] = {
        {"both", true, true,
         {{kAlpha, 0x80000001}, {kBeta, 0}, {kGamma, 0x80000005}, {kUnreadable, 0}, {Ip(127, 0, 0, 0), 0}},
         {{"alpha.example", 0x80000001}, {"beta.example", 0}, {"named.example", 0x80000003},
          {"unreadable.example", 0}}},
        {"addresses_only", true, false,
         {{kAlpha, 0x80000001}, {kGamma, 0x80000005}},
         {{"alpha.example", 0}, {"named.example", 0}}},
        {"names_only", false, true,
         {{kAlpha, 0}, {kGamma, 0}},
         {{"alpha.example", 0x80000001}, {"named.example", 0x80000003}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePreloadSources sources;
        sources.sites = Sites();
        sources.unreadable.insert(6);
        sources.counts = {2, 2};
        sources.addresses = c.addresses;
        sources.names = c.names;
        PreloadCache cache;
        ASSERT_TRUE(engine::SetUpPreloadCache(cache, 500));
        Churn(cache);
        for (const auto& [address, id] : c.by_address) EXPECT_EQ(cache.Get(address), id) << address;
        for (const auto& [name, id] : c.by_name) EXPECT_EQ(cache.Get(name), id) << name;
        EXPECT_EQ(cache.connection_table().capacity(), engine::ConnectionTableCapacity(500));
    }
}

TEST(PreloadSetup, the_counts_bound_the_fixed_regions_and_zero_counts_read_no_site) {
    FakePreloadSources sources;
    sources.sites = Sites();
    sources.counts = {1, 1};  // room for the first of each only
    PreloadCache cache;
    ASSERT_TRUE(engine::SetUpPreloadCache(cache, 0));
    EXPECT_EQ(cache.name_fixed_limit(), 1);
    Churn(cache);
    EXPECT_EQ(cache.Get(kAlpha), 0x80000001u);
    EXPECT_EQ(cache.Get(kGamma), 0u);
    EXPECT_EQ(cache.Get("alpha.example"), 0x80000001u);
    EXPECT_EQ(cache.Get("named.example"), 0u);
    EXPECT_EQ(cache.connection_table().capacity(), engine::ConnectionTableCapacity(0));

    FakePreloadSources none;
    none.sites = Sites();
    none.counts = {0, 0};
    PreloadCache empty;
    ASSERT_TRUE(engine::SetUpPreloadCache(empty, 100));
    EXPECT_EQ(none.reads, 0);
    EXPECT_EQ(empty.Get(kAlpha), 0u);
    EXPECT_EQ(empty.connection_table().capacity(), engine::kMinConnectionSlots);
}

TEST(PreloadSetup, enable_is_read_from_the_preload_section) {
    const test_support::TempDir dir;
    EXPECT_TRUE(engine::PreloadEnabled(dir.WriteFile("on.ini", "[PreLoad]\nEnable=1\n")));
    EXPECT_TRUE(engine::PreloadEnabled(dir.WriteFile("case.ini", "[preload]\nenable=2\n")));
    EXPECT_FALSE(engine::PreloadEnabled(dir.WriteFile("off.ini", "[PreLoad]\nEnable=0\n")));
    EXPECT_FALSE(engine::PreloadEnabled(dir.WriteFile("missing.ini", "[Preload]\nNames=1\n")));
    EXPECT_FALSE(engine::PreloadEnabled(dir.Join("absent.ini")));
    EXPECT_FALSE(engine::PreloadEnabled(""));
}

}  // namespace
