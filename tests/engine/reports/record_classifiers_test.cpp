// What a report reads of one record: direction, traffic type, category, rating, series key,
// volume, and the fixed series counts.

#include "engine/reports/record_classifiers.h"

#include <gtest/gtest.h>

#include "engine/netmap/traffic_types.h"
#include "engine/reports/report_query_context.h"
#include "tests/engine/reports/reports_fixture.h"

namespace reports_test {
namespace {

using engine::ReportQueryContext;

StatsRecord Mail(EndpointID a, EndpointID b) { return Record(a, b, 100, 100, 4, 25); }

using RecordClassifiersTest = ReportsTest;

TEST_F(RecordClassifiersTest, DirectionTellsWhichEndsAreLocal) {
    EXPECT_EQ(engine::DirectionOf(Record(kSales, kShop)), 0u);
    EXPECT_EQ(engine::DirectionOf(Record(kShop, kSales)), 1u);
    EXPECT_EQ(engine::DirectionOf(Record(kSales, kPc2)), 2u);
    EXPECT_EQ(engine::DirectionOf(Record(kSalesTeam, kOffice)), 2u) << "groups are local";
    EXPECT_EQ(engine::DirectionOf(Record(kShop, kNews)), 3u);
}

TEST_F(RecordClassifiersTest, VolumesAreBytesOrMegabytesAndFollowTheDirectionFilter) {
    ReportQueryContext context(params_);
    EXPECT_EQ(engine::RecordVolume(context, Record(kSales, kShop, -3, 0)), 3145728u);
    EXPECT_EQ(engine::RecordVolume(context, Record(kSales, kShop, 100, -1)), 1048676u);
    // Two ends of four gigabytes each add up past 32 bits.
    EXPECT_EQ(engine::RecordVolume(context, Record(kSales, kShop, -4095, -4095)),
              2 * (4095ull << 20));

    params_.TrafficKind = 2;
    params_.TrafficValue = 1;
    EXPECT_EQ(engine::RecordVolume(context, Record(kSales, kShop, 100, -3)), 100u)
        << "outgoing: the first end's";
    params_.TrafficValue = 0;
    EXPECT_EQ(engine::RecordVolume(context, Record(kSales, kShop, 100, -3)), 3145728u)
        << "incoming: the second end's";
}

TEST_F(RecordClassifiersTest, TrafficTypeCategoryAndRating) {
    struct Case {
        const char* what;
        StatsRecord record;
        uint32_t type;
        uint32_t category;
        uint32_t rating;
    };
    const Case cases[] = {
        {"web: the type's category", Record(kSales, kNews), kTypeWeb, kWebCategory, 1},
        {"mail to a site: the second end's", Mail(kSales, kShop), kTypeMail, kShopCategory, 3},
        {"mail from a site: the first end's", Mail(kShop, kSales), kTypeMail, kShopCategory, 3},
        {"between sites: the second end's", Mail(kShop, kNews), kTypeMail, kNewsCategory, 2},
        {"between machines: none", Mail(kSales, kPc2), kTypeMail, 0, 0},
        {"unrated site", Mail(kSales, kBareSite), kTypeMail, 0, 0},
        {"no pattern: the first type", Record(kSales, kNews, 1, 1, 5, 53), kTypeAll,
         kNewsCategory, 2},
        {"IPX", Record(kSales, kLab, 1, 1, 6, 0x451), kTypeIpx, 0, 0},
        {"SPX", Record(kSales, kLab, 1, 1, 7, 0x451), kTypeIpx, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::TrafficTypeOf(c.record), c.type) << c.what;
        EXPECT_EQ(engine::CategoryOf(c.record), c.category) << c.what;
        EXPECT_EQ(engine::RatingOf(c.record), c.rating) << c.what;
    }
}

TEST_F(RecordClassifiersTest, SeriesKeysAndFixedCountsFollowColorBy) {
    ReportQueryContext context(params_);
    const StatsRecord mail = Record(kSales, kNews, 1, 1, 4, 25);
    struct Case {
        uint32_t color_by;
        uint32_t key;
        uint32_t count;
    };
    const Case cases[] = {
        {0, 0, 0},
        {1, 0, 1},
        {2, 0, 2},
        {3, kTypeMail, 4},  // the number of traffic types
        {4, kNewsCategory, 0},
        {5, 2, 4},
        {6, 25, 0},
        {7, 25, 0},
        {12, 0, 0},
        {14, 0, 3},
    };
    for (const Case& c : cases) {
        params_.ColorBy = c.color_by;
        EXPECT_EQ(engine::SeriesKeyOf(context, mail), c.key) << "ColorBy " << c.color_by;
        EXPECT_EQ(engine::SeriesCountOf(c.color_by), c.count) << "ColorBy " << c.color_by;
    }
    ASSERT_EQ(engine::TheTrafficTypes().types().size(), 4u);
}

}  // namespace
}  // namespace reports_test
