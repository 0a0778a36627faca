// Console ratings of different sites arriving at once, while look-ups run: each site gets a
// record of its own in .RTU, and the header counts them all.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/categories/category_lookup_seam.h"
#include "engine/ratings/site_ratings.h"
#include "tests/engine/ratings/ratings_test_support.h"

namespace ratings_test {
namespace {

TEST(SiteRatingsRaceTest, ConcurrentRatingsOfDifferentSitesTakeRecordsOfTheirOwn) {
    constexpr int kThreads = 4;
    constexpr int kSitesPerThread = 25;
    test_support::TempDir dir;
    const std::string base = dir.Join("VTLDBASE");
    const engine::CategoryLookupCalls categories = engine::CategoryLookupSeam();
    engine::CategoryLookupSeam().ResolveCategory = [](uint32_t n) { return n < 128 ? n : 0; };
    engine::SiteRatings ratings(kKey);
    ASSERT_TRUE(ratings.LoadRatingsFiles(base));

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kSitesPerThread; ++i) {
                const std::string site = "site" + std::to_string(t) + "-" + std::to_string(i) + ".com";
                ratings.StoreUserRating(site, static_cast<uint32_t>(t + 1));
                uint32_t category = 0;
                ratings.LookupSiteCategory(0, &category, "www." + site);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    constexpr uint32_t kSites = kThreads * kSitesPerThread;
    const std::string bytes = PlainBytes(base + ".RTU");
    ASSERT_EQ(bytes.size(), (kSites + 1) * 40u);
    EXPECT_EQ(bytes.substr(0, 40), HeaderBytes(kSites + 1));
    std::set<std::string> sites;
    for (uint32_t n = 1; n <= kSites; ++n) sites.insert(bytes.substr(n * 40, 36).c_str());
    EXPECT_EQ(sites.size(), kSites) << "no two ratings share a record";

    for (int t = 0; t < kThreads; ++t) {
        uint32_t category = 0;
        EXPECT_TRUE(ratings.LookupSiteCategory(0, &category, "site" + std::to_string(t) + "-7.com"));
        EXPECT_EQ(category, static_cast<uint32_t>(t + 1));
    }
    engine::CategoryLookupSeam() = categories;
}

}  // namespace
}  // namespace ratings_test
