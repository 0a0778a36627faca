// The site ratings on rating files written for each test: precedence of the three files, the
// look-ups by address, port, name, domain suffix and news group, a reload, the user rating in
// .RTU byte by byte, and the headers that stop a load.

#include "engine/ratings/site_ratings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/categories/category_lookup_seam.h"
#include "engine/core/host_reports.h"
#include "tests/engine/ratings/ratings_test_support.h"
#include "tests/engine/support/engine_fixture.h"

namespace ratings_test {
namespace {

using engine_test::Reports;

uint32_t Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t address;
    std::memcpy(&address, bytes, 4);
    return address;
}

class SiteRatingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Reports::Clear();
        engine::RegisterStatusCallback(&Reports::Callback);
        // Categories below 128 stand for themselves.
        engine::CategoryLookupSeam().ResolveCategory = [](uint32_t n) { return n < 128 ? n : 0; };
    }
    void TearDown() override {
        engine::CategoryLookupSeam() = categories_;
        engine::RegisterStatusCallback(nullptr);
        Reports::Clear();
    }

    std::string Base() const { return dir_.Join("VTLDBASE"); }
    std::string File(const char* extension) const { return Base() + extension; }
    bool Load() { return ratings_.LoadRatingsFiles(Base()); }

    // The site's category, 0 when not rated.
    uint32_t Site(uint32_t address, const char* name) {
        uint32_t category = 99;
        const bool rated = ratings_.LookupSiteCategory(address, &category, name);
        EXPECT_EQ(rated, category != 0) << name;
        return category;
    }
    uint32_t Group(const char* name) {
        uint32_t category = 99;
        const bool rated = ratings_.LookupNameCategory(&category, name);
        EXPECT_EQ(rated, category != 0) << name;
        return category;
    }

    const engine::CategoryLookupCalls categories_ = engine::CategoryLookupSeam();
    test_support::TempDir dir_;
    engine::SiteRatings ratings_{kKey};
};

TEST_F(SiteRatingsTest, LaterFilesOverrideEarlierOnesForTheDomainAndEveryHostBelowIt) {
    WriteRatingsFile(File(".RTG"), {{"example.com", 3}, {"other.org", 7}, {"shared.net", 2}});
    WriteRatingsFile(File(".RTC"), {{"shared.net", 4}});
    WriteRatingsFile(File(".RTU"), {{"EXAMPLE.com", 5}});
    ASSERT_TRUE(Load());

    const struct {
        const char* name;
        uint32_t category;
    } cases[] = {
        {"example.com", 5},       {"www.example.com", 5}, {"a.b.example.com", 5},
        {"Example.COM.", 5},      {"other.org", 7},       {"mail.other.org", 7},
        {"shared.net", 4},        {"x.shared.net", 4},    {"nothing.net", 0},
        {"example.com.evil", 0},  {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Site(0, c.name), c.category) << c.name;
    EXPECT_TRUE(Reports::All().empty());
}

TEST_F(SiteRatingsTest, AddressRatingsWithAPortApplyToThatPortOnly) {
    WriteRatingsFile(File(".RTG"),
                     {{"10.1.2.3:8080", 12}, {"10.1.2.4", 9}, {"example.com", 3}, {"news.site:119", 6}});
    ASSERT_TRUE(Load());

    EXPECT_EQ(Site(Address(10, 1, 2, 3), "host:8080"), 12u);
    EXPECT_EQ(Site(Address(10, 1, 2, 3), "host:80"), 0u);
    EXPECT_EQ(Site(Address(10, 1, 2, 3), "host"), 0u);
    EXPECT_EQ(Site(Address(10, 1, 2, 4), "host:443"), 9u) << "a bare address rates every port";
    EXPECT_EQ(Site(Address(10, 1, 2, 4), ""), 9u);
    // An address that is not rated falls back on the name and its suffixes.
    EXPECT_EQ(Site(Address(10, 9, 9, 9), "www.example.com"), 3u);
    EXPECT_EQ(Site(Address(10, 9, 9, 9), "www.example.com:81"), 3u);
    EXPECT_EQ(Site(0, "news.site:119"), 6u);
    EXPECT_EQ(Site(0, "news.site:120"), 0u);
}

TEST_F(SiteRatingsTest, LookupRatingTakesTheFirstCharactersWithoutATrailingDotThenWithoutThePort) {
    WriteRatingsFile(File(".RTG"), {{"example.com", 3}, {"port.example:8080", 8}});
    ASSERT_TRUE(Load());

    const struct {
        const char* name;
        size_t length;
        bool rated;
        uint32_t category;
    } cases[] = {
        {"example.com.", 12, true, 3},    {"example.com", 11, true, 3},
        {"example.comXYZ", 11, true, 3},  {"example.com:81", 14, true, 3},
        {"port.example:8080", 17, true, 8}, {"port.example:9090", 17, false, 0},
        {"example.co", 10, false, 0},     {"example.com:81", 11, true, 3},
    };
    for (const auto& c : cases) {
        uint32_t category = 0;
        EXPECT_EQ(ratings_.LookupRating(c.name, &category, c.length), c.rated) << c.name;
        EXPECT_EQ(category, c.category) << c.name;
    }
}

TEST_F(SiteRatingsTest, NewsGroupsTakeTheRatingOfTheLongestRatedParent) {
    WriteRatingsFile(File(".RTG"), {{"alt.binaries", 4}, {"comp", 2}});
    ASSERT_TRUE(Load());
    EXPECT_EQ(Group("alt.binaries.pictures"), 4u);
    EXPECT_EQ(Group("alt.binaries"), 4u);
    EXPECT_EQ(Group("alt"), 0u);
    EXPECT_EQ(Group("comp.lang.c"), 2u);
    EXPECT_EQ(Group("rec.binaries"), 0u);
}

TEST_F(SiteRatingsTest, AReloadAfterTheGlobalFileIsReplacedDropsTheRatingsNoLongerInIt) {
    WriteRatingsFile(File(".RTG"), {{"old.com", 3}, {"kept.com", 4}});
    WriteRatingsFile(File(".RTU"), {{"mine.com", 6}});
    ASSERT_TRUE(Load());
    EXPECT_EQ(Site(0, "old.com"), 3u);

    ratings_.LockRatings();
    WriteRatingsFile(File(".RTG"), {{"kept.com", 5}, {"new.com", 7}});
    ASSERT_TRUE(ratings_.LoadRatingsFiles(Base()));
    ratings_.UnlockRatings();

    EXPECT_EQ(Site(0, "old.com"), 0u);
    EXPECT_EQ(Site(0, "kept.com"), 5u);
    EXPECT_EQ(Site(0, "new.com"), 7u);
    EXPECT_EQ(Site(0, "mine.com"), 6u);
}

TEST_F(SiteRatingsTest, UserRatingsAppendToTheUserFileAndOverwriteInPlace) {
    WriteRatingsFile(File(".RTG"), {{"global.com", 3}});
    ASSERT_TRUE(Load());
    // A missing .RTU is made with a header counting 0; the other files get none.
    EXPECT_EQ(PlainBytes(File(".RTU")), HeaderBytes(0));
    EXPECT_EQ(test_support::ReadFile(File(".RTC")), "");

    ratings_.StoreUserRating("example.com", 6);
    EXPECT_EQ(PlainBytes(File(".RTU")), HeaderBytes(2) + RecordBytes("example.com", 6));
    ratings_.StoreUserRating("example.com", 9);
    EXPECT_EQ(PlainBytes(File(".RTU")), HeaderBytes(2) + RecordBytes("example.com", 9))
        << "the same site is overwritten in place";

    // A site rated in .RTG moves to .RTU; an address is rated by its dotted text.
    ratings_.StoreUserRating("global.com", 5);
    ratings_.StoreUserRating("10.1.2.3", 4);
    EXPECT_EQ(PlainBytes(File(".RTU")), HeaderBytes(4) + RecordBytes("example.com", 9) +
                                            RecordBytes("global.com", 5) +
                                            RecordBytes("10.1.2.3", 4));
    EXPECT_EQ(Site(0, "www.global.com"), 5u);
    EXPECT_EQ(Site(Address(10, 1, 2, 3), "x:80"), 4u);

    // The user file is read back at the next start.
    ratings_.Close();
    engine::SiteRatings restarted(kKey);
    ASSERT_TRUE(restarted.LoadRatingsFiles(Base()));
    uint32_t category = 0;
    EXPECT_TRUE(restarted.LookupSiteCategory(0, &category, "a.example.com"));
    EXPECT_EQ(category, 9u);
    EXPECT_TRUE(restarted.LookupSiteCategory(0, &category, "global.com"));
    EXPECT_EQ(category, 5u);
    restarted.StoreUserRating("fourth.com", 1);
    EXPECT_EQ(PlainBytes(File(".RTU")).substr(0, 40), HeaderBytes(5));
}

TEST_F(SiteRatingsTest, AWrongHeaderIsReportedAndStopsTheLoad) {
    const struct {
        const char* magic;
        const char* report;
    } cases[] = {
        {"VTLRINFO ver-02", "Unable to load ratings - Unsupported ratings file version"},
        {"SOMETHING ELSE", "Unable to load ratings - Bad ratings file"},
    };
    for (const auto& c : cases) {
        Reports::Clear();
        std::filesystem::remove(File(".RTU"));
        records::RatingsFile rtg(kKey);
        ASSERT_TRUE(rtg.Open(File(".RTG"), true));
        ASSERT_TRUE(rtg.File().Truncate(0));
        ASSERT_TRUE(rtg.File().Write(0, RecordBytes(c.magic, 2).data(), 40));
        ASSERT_TRUE(rtg.WriteRecord(1, {"example.com", 3}));
        rtg.Close();

        engine::SiteRatings ratings(kKey);
        EXPECT_FALSE(ratings.LoadRatingsFiles(Base())) << c.magic;
        ASSERT_EQ(Reports::All().size(), 1u) << c.magic;
        EXPECT_EQ(Reports::All()[0].text, c.report);
        EXPECT_EQ(Reports::All()[0].type, NotifyWarning);
        EXPECT_FALSE(std::filesystem::exists(File(".RTU"))) << "the later files are not loaded";
        uint32_t category = 0;
        EXPECT_FALSE(ratings.LookupSiteCategory(0, &category, "example.com"));
    }
}

}  // namespace
}  // namespace ratings_test
