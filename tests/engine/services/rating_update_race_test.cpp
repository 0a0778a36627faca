// Rating look-ups on several threads while the ratings update replaces VTLDBASE.RTG and reloads
// it again and again: every look-up answers from the old file or the new one, never from a
// table that is half loaded.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/categories/category_lookup_seam.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/ratings/site_ratings.h"
#include "engine/services/rating_update.h"
#include "tests/engine/ratings/ratings_test_support.h"
#include "tests/engine/services/services_fixture.h"

namespace engine_test {
namespace {

class RatingUpdateRaceTest : public ServicesTest {};

TEST_F(RatingUpdateRaceTest, LookupsSeeTheOldOrTheNewFile) {
    const engine::CategoryLookupCalls categories = engine::CategoryLookupSeam();
    engine::CategoryLookupSeam().ResolveCategory = [](uint32_t n) { return n; };
    const std::string program = machine_root_.ProgramDir();
    engine::Settings().ProgramDirectory = program;
    engine::SetEngineLogPath(program + "/vtldata.log");
    const uint32_t key = ratings_test::InstalledKey();
    // Many sites, so that a reload takes long enough for look-ups to meet it.
    ratings_test::Sites old_sites, new_sites;
    for (int i = 0; i < 300; ++i) {
        old_sites.push_back({"site" + std::to_string(i) + ".example", 3});
        new_sites.push_back({"site" + std::to_string(i) + ".example", 5});
    }
    ratings_test::WriteRatingsFile(program + "/VTLDBASE.RTG", old_sites, key);
    ratings_test::WriteRatingsFile(program + "/old.rtg", old_sites, key);
    ratings_test::WriteRatingsFile(program + "/new.rtg", new_sites, key);
    ASSERT_TRUE(engine::Ratings().LoadRatingsFiles(program + "/VTLDBASE"));

    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::atomic<long> lookups{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            for (int i = t; !done; i = (i + 7) % 300) {
                uint32_t category = 0;
                engine::Ratings().LookupNameCategory(&category, "site" + std::to_string(i) + ".example");
                if (category != 3 && category != 5) ++wrong;
                ++lookups;
            }
        });
    }
    for (int round = 0; round < 20; ++round) {
        const std::string source = program + (round % 2 == 0 ? "/new.rtg" : "/old.rtg");
        std::filesystem::copy_file(source, program + "/arrived.rtg",
                                   std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(engine::ReplaceRatingsFile(program + "/arrived.rtg"), 0u);
    }
    done = true;
    for (std::thread& reader : readers) reader.join();

    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(lookups.load(), 0);
    uint32_t category = 0;
    engine::Ratings().LookupNameCategory(&category, "site1.example");
    EXPECT_EQ(category, 3u);  // the last round put the old file back
    engine::Ratings().Close();
    engine::CategoryLookupSeam() = categories;
}

}  // namespace
}  // namespace engine_test
