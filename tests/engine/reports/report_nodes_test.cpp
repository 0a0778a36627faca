// The nodes and series of a report: which ends become report nodes and which other nodes, the
// order and numbering of both maps, the summary keys, the series columns, and the events
// report's own filter.

#include "engine/reports/report_nodes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/reports/report_query_context.h"
#include "engine/reports/report_rows_seam.h"
#include "engine/reports/stats_filter.h"
#include "tests/engine/reports/reports_fixture.h"

namespace reports_test {
namespace {

using engine::ReportQueryContext;

std::vector<EndpointID> Keys(const engine::ReportNodeMap& map) {
    std::vector<EndpointID> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

class ReportNodesTest : public ReportsTest {
  protected:
    // Collects the nodes of the records into a new context over the test's params.
    ReportQueryContext& Collect(std::vector<StatsRecord> records) {
        records_ = std::move(records);
        context_ = std::make_unique<ReportQueryContext>(params_);
        context_->main_records = records_.data();
        context_->main_count = static_cast<uint32_t>(records_.size());
        EXPECT_TRUE(engine::CollectReportNodes(*context_));
        return *context_;
    }

    std::vector<StatsRecord> records_;
    std::unique_ptr<ReportQueryContext> context_;
};

TEST_F(ReportNodesTest, ReportNodesComeFirstInUnsignedOrderThenOtherNodes) {
    ReportQueryContext& context = Collect({
        Record(kShop, kPc2),
        Record(kJohnOnAccounting, kNews),
        Record(kSales, kBareSite),
        Record(kKiosk, kShop),  // the node-filter group: left out
        Record(kSales, kPc2),
    });
    EXPECT_EQ(context.matched_records, 4u);
    EXPECT_EQ(Keys(context.report_nodes),
              (std::vector<EndpointID>{kSales, kPc2, kJohnOnAccounting}));
    EXPECT_EQ(Keys(context.other_nodes), (std::vector<EndpointID>{kShop, kNews, kBareSite}));

    engine::NumberReportNodes(context);
    EXPECT_EQ(context.node_order, (std::vector<EndpointID>{kSales, kPc2, kJohnOnAccounting, kShop,
                                                           kNews, kBareSite}));
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(engine::NodeIndex(context, engine::NodeAtIndex(context, i)), i);
    }
    EXPECT_EQ(engine::NodeIndex(context, kShop), 3);
    EXPECT_EQ(engine::NodeIndex(context, kKiosk), -1);
    EXPECT_EQ(engine::NodeAtIndex(context, -1), 0u);
    EXPECT_EQ(engine::NodeAtIndex(context, 6), 0u);

    // A node already in a map keeps its number; a new one has none until numbered again.
    engine::AddReportNode(context, kSales);
    engine::AddReportNode(context, kLab);
    EXPECT_EQ(engine::NodeIndex(context, kSales), 0);
    EXPECT_EQ(engine::NodeIndex(context, kShop), 3);
    EXPECT_EQ(engine::NodeIndex(context, kLab), -1);
    engine::NumberReportNodes(context);
    EXPECT_EQ(engine::NodeIndex(context, kLab), 2);
    EXPECT_EQ(engine::NodeIndex(context, kShop), 4);
}

TEST_F(ReportNodesTest, ARestrictedReportsOwnNodesAreReportNodesAndTheRestPartners) {
    const std::vector<StatsRecord> records = {
        Record(kSales, kShop),
        Record(kSales, kJohnOnAccounting),
        Record(kPc2, kNews),
        Record(kLab, kShop),
    };

    params_.NodeID = kSalesTeam;
    ReportQueryContext& by_group = Collect(records);
    EXPECT_EQ(Keys(by_group.report_nodes), (std::vector<EndpointID>{kSales, kPc2}));
    EXPECT_EQ(Keys(by_group.other_nodes),
              (std::vector<EndpointID>{kJohnOnAccounting, kShop, kNews}));
    engine::NumberReportNodes(by_group);
    EXPECT_EQ(engine::NodeIndex(by_group, kJohnOnAccounting), 2)
        << "a local partner has its index among the other nodes";
    EXPECT_EQ(engine::NodeAtIndex(by_group, 2), kJohnOnAccounting);

    // A site as NodeID restricts no local node.
    params_.NodeID = kShop;
    ReportQueryContext& by_site = Collect(records);
    EXPECT_EQ(Keys(by_site.report_nodes), (std::vector<EndpointID>{kSales, kLab}));
    EXPECT_EQ(Keys(by_site.other_nodes), (std::vector<EndpointID>{kShop}));

    params_.NodeID = 0;
    params_.NodeCount = 1;
    params_.NodeIds = {kOffice};
    ReportQueryContext& by_list = Collect(records);
    EXPECT_EQ(Keys(by_list.report_nodes), (std::vector<EndpointID>{kJohnOnAccounting}));
    EXPECT_EQ(Keys(by_list.other_nodes), (std::vector<EndpointID>{kSales}));

    // With ExcludeIntranet every local end is a report node.
    params_.NodeID = kSalesTeam;
    params_.NodeCount = 0;
    params_.NodeIds.clear();
    params_.Options = 0x40000;
    ReportQueryContext& outward = Collect(records);
    EXPECT_EQ(Keys(outward.report_nodes), (std::vector<EndpointID>{kSales, kPc2}));
    EXPECT_EQ(Keys(outward.other_nodes), (std::vector<EndpointID>{kShop, kNews}));
    params_.NodeID = 0;
    params_.NodeCount = 1;
    params_.NodeIds = {kSalesTeam};
    ReportQueryContext& outward_list = Collect({Record(kPc2, kNews), Record(kSales, kShop)});
    engine::AddReportNode(outward_list, kLab);
    EXPECT_EQ(Keys(outward_list.report_nodes), (std::vector<EndpointID>{kSales, kPc2, kLab}));
}

TEST_F(ReportNodesTest, ASummaryReportHasOnlyItsTwoKeys) {
    params_.Flags = 0x10;
    ReportQueryContext& context = Collect({Record(kSales, kShop), Record(kPc2, kNews)});
    EXPECT_EQ(context.matched_records, 2u);
    EXPECT_EQ(Keys(context.report_nodes), (std::vector<EndpointID>{0xFFFFFFFF}));
    EXPECT_EQ(Keys(context.other_nodes), (std::vector<EndpointID>{0}));
    EXPECT_EQ(&context.row_nodes(), &context.report_nodes);
    params_.Flags = 0x10 | 0x2;
    EXPECT_EQ(&context.row_nodes(), &context.other_nodes);
    engine::NumberReportNodes(context);
    EXPECT_EQ(engine::NodeIndex(context, 0xFFFFFFFF), 0);
    EXPECT_EQ(engine::NodeIndex(context, 0), 1);
}

TEST_F(ReportNodesTest, SeriesColumnsForFixedAndFreeKeys) {
    const auto rated = [](EndpointID site) { return Record(kSales, site, 1, 1, 4, 25); };
    struct Case {
        const char* what;
        uint32_t color_by;
        std::vector<StatsRecord> records;
        std::map<uint32_t, int32_t> columns;
        uint32_t fixed;
        uint32_t in_use;
    };
    const Case cases[] = {
        {"ratings present get columns", 5,
         {rated(kShop), Record(kSales, kShop), rated(kShop)},
         {{0, -1}, {1, 0}, {2, -1}, {3, 1}}, 4, 2},
        {"one series with no records", 1, {}, {{0, -1}}, 1, 0},
        {"one series", 1, {rated(kNews)}, {{0, 0}}, 1, 1},
        {"both directions always", 2, {rated(kNews)}, {{0, 0}, {1, 1}}, 2, 2},
        {"all three traffic kinds", 14, {}, {{0, 0}, {1, 1}, {2, 2}}, 3, 3},
        {"traffic types present", 3, {rated(kNews), Record(kSales, kLab, 1, 1, 6, 0x451)},
         {{0, -1}, {1, -1}, {2, 0}, {3, 1}}, 4, 2},
        {"ports in ascending order", 6,
         {Record(kSales, kShop, 1, 1, 4, 443), rated(kShop), Record(kSales, kShop, 1, 1, 5, 80),
          rated(kNews), Record(kSales, kLab, 1, 1, 6, 0x451)},
         {{25, 0}, {80, 1}, {443, 2}}, 3, 3},
        {"categories", 4, {rated(kNews), rated(kShop), Record(kSales, kNews)},
         {{kShopCategory, 0}, {kNewsCategory, 1}, {kWebCategory, 2}}, 3, 3},
        {"other ColorBy: key 0", 12, {rated(kNews)}, {{0, 0}}, 1, 1},
    };
    for (const Case& c : cases) {
        params_.ColorBy = c.color_by;
        ReportQueryContext& context = Collect(c.records);
        EXPECT_EQ(context.series_map, c.columns) << c.what;
        EXPECT_EQ(context.fixed_series_count, c.fixed) << c.what;
        EXPECT_EQ(context.series_in_use, c.in_use) << c.what;
        for (const auto& [key, column] : c.columns) {
            EXPECT_EQ(context.SeriesColumn(key), column) << c.what;
        }
        EXPECT_EQ(context.SeriesColumn(9999), -1) << c.what;
    }
}

TEST_F(ReportNodesTest, TheNodeTableTakesOnlyEndsWithAnAddress) {
    params_.BreakBy = 3;
    ReportQueryContext& context =
        Collect({Record(kSales, kUnknownSite), Record(kSpare, kShop), Record(kLab, kPc2)});
    EXPECT_EQ(context.matched_records, 3u);
    EXPECT_EQ(Keys(context.report_nodes), (std::vector<EndpointID>{kSales, kPc2, kLab}));
    EXPECT_EQ(Keys(context.other_nodes), (std::vector<EndpointID>{kShop}));
}

TEST_F(ReportNodesTest, TheEventsReportUsesItsOwnFilterAndNoSeries) {
    params_.BreakBy = 8;
    params_.ColorBy = 5;
    const std::vector<StatsRecord> records = {
        Record(0, kLab, 0, 0, 1, 5),   // a new node
        Record(kSales, kShop),
        Record(0, kSalesTeam, 0, 0, 1, 6),  // a console login
    };
    params_.TrafficValue = 5;
    ReportQueryContext& new_nodes = Collect(records);
    EXPECT_EQ(new_nodes.matched_records, 1u) << "the events filter lists the new node only";
    EXPECT_EQ(Keys(new_nodes.report_nodes), (std::vector<EndpointID>{0, kLab}));
    EXPECT_TRUE(new_nodes.series_map.empty());
    EXPECT_EQ(new_nodes.series_in_use, 0u);

    engine::ReportRowsSeam().EventFilter = [](ReportQueryContext&, StatsRecord& record) {
        return engine::MarkRecordVerdict(record, record.type == 1);
    };
    ReportQueryContext& events = Collect(records);
    EXPECT_EQ(events.matched_records, 2u);
    EXPECT_EQ(Keys(events.report_nodes), (std::vector<EndpointID>{0, kLab, kSalesTeam}));
    EXPECT_TRUE(events.other_nodes.empty());
    EXPECT_TRUE(events.series_map.empty());
    EXPECT_EQ(events.fixed_series_count, 0u);
    EXPECT_TRUE(engine::IsRecordRejected(records_[1]));
}

}  // namespace
}  // namespace reports_test
