// Whether a statistics record belongs to a report: every step of the filter in order, the
// verdict kept in the record, the folding of dynamic IPX sockets, the group replacement, and
// the node tests the steps use.

#include "engine/reports/stats_filter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/engine_settings.h"
#include "engine/reports/report_query_context.h"
#include "tests/engine/reports/reports_fixture.h"

namespace reports_test {
namespace {

using engine::FilterStatsRecord;
using engine::ReportQueryContext;
using Params = console::ReportParams;

struct Case {
    const char* what;
    std::function<void(Params&)> set;
    StatsRecord record;
    bool accepted;
};

void Options(Params& p, uint32_t options) { p.Options = options; }

std::function<void(Params&)> Traffic(uint32_t kind, uint32_t value, uint32_t flags = 0) {
    return [=](Params& p) {
        p.TrafficKind = kind;
        p.TrafficValue = value;
        p.Flags = flags;
    };
}

std::function<void(Params&)> Node(EndpointID id) {
    return [=](Params& p) { p.NodeID = id; };
}

std::function<void(Params&)> Colors(uint32_t color_by) {
    return [=](Params& p) { p.ColorBy = color_by; };
}

std::function<void(Params&)> NodeIds(std::vector<uint32_t> ids) {
    return [=](Params& p) {
        p.NodeCount = static_cast<uint32_t>(ids.size());
        p.NodeIds = ids;
    };
}

const auto kNothing = [](Params&) {};

using FilterStatsRecordTest = ReportsTest;

TEST_F(FilterStatsRecordTest, EachStepKeepsOrRejectsAsItsParamsSay) {
    const StatsRecord event = Record(0, 0, 0, 0, 1, 2);
    const StatsRecord type0 = Record(kSales, kShop, 100, 100, 0, 0);
    const auto mail = [](EndpointID a, EndpointID b, int32_t v1 = 100, int32_t v2 = 100) {
        return Record(a, b, v1, v2, 4, 25);
    };
    const Case cases[] = {
        {"plain record, default params", kNothing, Record(kSales, kShop), true},
        // Step 1: record types and the intranet.
        {"events left out", [](Params& p) { Options(p, 0x10000); }, event, false},
        {"traffic kept without events", [](Params& p) { Options(p, 0x10000); },
         Record(kSales, kShop), true},
        {"type 0 left out", [](Params& p) { Options(p, 0x20000); }, type0, false},
        {"events kept without type 0", [](Params& p) { Options(p, 0x20000); }, event, true},
        {"intranet: local to local", [](Params& p) { Options(p, 0x40000); },
         Record(kSales, kPc2), false},
        {"intranet: remote to remote", [](Params& p) { Options(p, 0x40000); },
         Record(kShop, kNews), false},
        {"intranet: local to remote", [](Params& p) { Options(p, 0x40000); },
         Record(kSales, kShop), true},
        {"intranet: remote to local", [](Params& p) { Options(p, 0x40000); },
         Record(kShop, kLab), true},
        // Step 2: NodeID.
        {"group NodeID, member first", Node(kSalesTeam), Record(kSales, kShop), true},
        {"group NodeID, member second", Node(kSalesTeam), Record(kShop, kPc2), true},
        {"group NodeID, no member", Node(kSalesTeam), Record(kJohnOnAccounting, kShop), false},
        {"machine NodeID with another user", Node(kMaryOnAccounting),
         Record(kJohnOnAccounting, kShop), true},
        {"machine NodeID, other machine", Node(kPc2), Record(kJohnOnAccounting, kShop), false},
        {"site NodeID", Node(kShop), Record(kSales, kShop), true},
        {"site NodeID, other site", Node(kShop), Record(kSales, kNews), false},
        {"site NodeID never matches a machine of the same number", Node(kNews),
         Record(kJohnOnAccounting, kShop), false},
        // Step 3: ports and sockets.
        {"ports: TCP", Colors(6), Record(kSales, kShop, 1, 1, 4, 80), true},
        {"ports: UDP", Colors(6), Record(kSales, kShop, 1, 1, 5, 53), true},
        {"ports: IPX out", Colors(6), Record(kSales, kLab, 1, 1, 6, 0x451), false},
        {"sockets: IPX", Colors(7), Record(kSales, kLab, 1, 1, 6, 0x451), true},
        {"sockets: SPX", Colors(7), Record(kSales, kLab, 1, 1, 7, 0x4123), true},
        {"sockets: TCP out", Colors(7), Record(kSales, kShop), false},
        // Step 4: the traffic filter. Direction 1 wants what the local end sent.
        {"outgoing, local first sent nothing", Traffic(2, 1), Record(kSales, kShop, 0, 9), false},
        {"outgoing, local first sent", Traffic(2, 1), Record(kSales, kShop, 9, 0), true},
        {"outgoing, local second sent nothing", Traffic(2, 1), Record(kShop, kSales, 9, 0), false},
        {"outgoing, local second sent", Traffic(2, 1), Record(kShop, kSales, 0, 9), true},
        {"outgoing, both local", Traffic(2, 1), Record(kSales, kPc2, 0, 0), true},
        {"incoming, local first got nothing", Traffic(2, 0), Record(kSales, kShop, 9, 0), false},
        {"incoming, local first got", Traffic(2, 0), Record(kSales, kShop, 0, 9), true},
        {"incoming, local second got nothing", Traffic(2, 0), Record(kShop, kSales, 0, 9), false},
        {"incoming, local second got", Traffic(2, 0), Record(kShop, kSales, 9, 0), true},
        {"application", Traffic(3, kTypeWeb), Record(kSales, kShop), true},
        {"application, other type", Traffic(3, kTypeWeb), mail(kSales, kShop), false},
        {"application inverted", Traffic(3, kTypeWeb, 0x80), Record(kSales, kShop), false},
        {"application inverted, other type", Traffic(3, kTypeWeb, 0x80), mail(kSales, kShop),
         true},
        {"any application, inverted", Traffic(3, 0xFFFFFFFF, 0x80), mail(kSales, kShop), true},
        {"category of the traffic type", Traffic(4, kWebCategory), Record(kSales, kNews), true},
        {"category: the type's beats the site's", Traffic(4, kShopCategory),
         Record(kSales, kShop), false},
        {"category of the second end", Traffic(4, kShopCategory), mail(kSales, kShop), true},
        {"category of the first end, remote to local", Traffic(4, kShopCategory),
         mail(kShop, kSales), true},
        {"category, other site", Traffic(4, kShopCategory), mail(kSales, kNews), false},
        {"category inverted", Traffic(4, kShopCategory, 0x80), mail(kSales, kNews), true},
        {"category inverted, that site", Traffic(4, kShopCategory, 0x80), mail(kSales, kShop),
         false},
        {"rating", Traffic(5, 3), mail(kSales, kShop), true},
        {"rating, other level", Traffic(5, 3), mail(kSales, kNews), false},
        {"rating is never inverted", Traffic(5, 3, 0x80), mail(kSales, kShop), true},
        {"rating of the traffic type's category", Traffic(5, 1), Record(kSales, kShop), true},
        {"port", Traffic(6, 80), Record(kSales, kShop), true},
        {"port, other", Traffic(6, 80), mail(kSales, kShop), false},
        {"socket of the folded subtype",
         [](Params& p) {
             p.ColorBy = 7;
             p.TrafficKind = 7;
             p.TrafficValue = 0x4000;
         },
         Record(kSales, kLab, 1, 1, 6, 0x4123), true},
        // Step 5: the node-filter group.
        {"node-filter member first", kNothing, Record(kKiosk, kShop), false},
        {"node-filter member second", kNothing, Record(kSales, kKiosk), false},
        {"the node-filter group itself", kNothing, Record(kNodeFilter, kShop), false},
        // Step 6: node ids.
        {"node ids, first end", NodeIds({kOffice}), Record(kJohnOnAccounting, kShop), true},
        {"node ids, second end", NodeIds({kOffice}), Record(kSales, kMaryOnAccounting), true},
        {"node ids, neither end", NodeIds({kOffice}), Record(kSales, kShop), false},
        {"node ids, end in no group", NodeIds({kSalesTeam, kOffice}), Record(kLab, kShop), false},
        // Step 7: the group report.
        {"group report, ends in groups", [](Params& p) { p.Flags = 0x8; },
         Record(kSales, kPc2), true},
        {"group report, site partner", [](Params& p) { p.Flags = 0x8; },
         Record(kJohnOnAccounting, kShop), true},
        {"group report, machine in no group", [](Params& p) { p.Flags = 0x8; },
         Record(kLab, kShop), false},
        {"group report, second end in no group", [](Params& p) { p.Flags = 0x8; },
         Record(kSales, kSpare), false},
    };
    for (const Case& c : cases) {
        Params params;
        c.set(params);
        ReportQueryContext context(params);
        StatsRecord record = c.record;
        EXPECT_EQ(FilterStatsRecord(context, record), c.accepted) << c.what;
        const uint32_t kept = c.accepted ? (c.record.time | 0x80000000u) : 0xFFFFFFFFu;
        EXPECT_EQ(uint32_t{record.time}, kept)
            << c.what << ": the verdict is kept in the record";
        EXPECT_EQ(engine::IsRecordRejected(record), !c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(engine::RecordTime(record), uint32_t{c.record.time}) << c.what;
        }
    }
}

TEST_F(FilterStatsRecordTest, DynamicIpxSocketsCountAsOneUnlessShownOneByOne) {
    struct Case {
        uint16_t subtype;
        uint16_t folded;
    };
    const Case cases[] = {{0x3FFF, 0x3FFF}, {0x4000, 0x4000}, {0x4001, 0x4000},
                          {0x4123, 0x4000}, {0x7FFF, 0x4000}, {0x8000, 0x8000}};
    params_.ColorBy = 7;
    for (const int shown : {0, 1}) {
        engine::Settings().DisplayDynamicIPXSockets = shown;
        for (const Case& c : cases) {
            ReportQueryContext context(params_);
            StatsRecord record = Record(kSales, kLab, 1, 1, 6, c.subtype);
            ASSERT_TRUE(FilterStatsRecord(context, record));
            EXPECT_EQ(uint16_t{record.subtype}, shown != 0 ? c.subtype : c.folded)
                << std::hex << c.subtype << " shown " << shown;
        }
    }
    // Other ColorBy values leave sockets alone.
    engine::Settings().DisplayDynamicIPXSockets = 0;
    params_.ColorBy = 1;
    ReportQueryContext context(params_);
    StatsRecord record = Record(kSales, kLab, 1, 1, 6, 0x4123);
    ASSERT_TRUE(FilterStatsRecord(context, record));
    EXPECT_EQ(uint16_t{record.subtype}, 0x4123);
}

TEST_F(FilterStatsRecordTest, AGroupReportPutsTheGroupsInPlaceOfTheLocalEnds) {
    params_.Flags = 0x8;
    ReportQueryContext context(params_);
    StatsRecord within = Record(kSales, kPc2);
    StatsRecord out = Record(kJohnOnAccounting, kShop);
    ASSERT_TRUE(FilterStatsRecord(context, within));
    ASSERT_TRUE(FilterStatsRecord(context, out));
    EXPECT_EQ(EndpointID{within.id1}, kSalesTeam);
    EXPECT_EQ(EndpointID{within.id2}, kSalesTeam);
    EXPECT_EQ(EndpointID{out.id1}, kOffice);
    EXPECT_EQ(EndpointID{out.id2}, kShop);
}

TEST_F(FilterStatsRecordTest, AClassifiedRecordIsAnsweredFromItsMark) {
    params_.Options = 0x40000;
    ReportQueryContext context(params_);
    std::vector<StatsRecord> records = {Record(kSales, kShop), Record(kSales, kPc2),
                                        Record(kShop, kLab), Record(kKiosk, kShop)};
    std::vector<bool> first;
    for (StatsRecord& r : records) first.push_back(FilterStatsRecord(context, r));
    EXPECT_EQ(first, (std::vector<bool>{true, false, true, false}));

    // Params that would now reject every record change no verdict already kept.
    params_.Options = 0x40000 | 0x10000 | 0x20000;
    params_.NodeID = kUnknownSite;
    params_.TrafficKind = 6;
    params_.TrafficValue = 9999;
    std::vector<bool> second;
    for (StatsRecord& r : records) second.push_back(FilterStatsRecord(context, r));
    EXPECT_EQ(second, first);
}

TEST_F(FilterStatsRecordTest, GroupOfGivesTheGroupOrNoGroupAndRemembersIt) {
    ReportQueryContext context(params_);
    struct Case {
        EndpointID id;
        EndpointID group;
    };
    const Case cases[] = {
        {0, 0},
        {0xFFFFFFFF, 0},
        {kShop, 0},
        {kOffice, kOffice},
        {kNodeFilter, kNodeFilter},
        {kSales, kSalesTeam},
        {kJohnOnAccounting, kOffice},
        {kLab, 0x7FFF0000},
        {kKiosk, kNodeFilter},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::GroupOf(context, c.id), c.group) << std::hex << c.id;
    }

    // The groups are read once per run: a change of the settings file shows in the next run.
    site_.root().WriteSettings("[UserGroups]\r\n");
    EXPECT_EQ(engine::GroupOf(context, kSales), kSalesTeam);
    ReportQueryContext next(params_);
    EXPECT_EQ(engine::GroupOf(next, kSales), 0x7FFF0000u);
}

TEST_F(FilterStatsRecordTest, NodeTestsFollowNodeIdAndTheNodeList) {
    ReportQueryContext context(params_);
    EXPECT_TRUE(engine::MatchesNode(context, kLab)) << "NodeID 0 matches every node";
    EXPECT_TRUE(engine::InNodeList(context, kLab)) << "no node ids: every node is in";

    params_.NodeID = kOffice;
    params_.NodeCount = 1;
    params_.NodeIds = {kSalesTeam};
    EXPECT_TRUE(engine::MatchesNode(context, kMaryOnAccounting));
    EXPECT_FALSE(engine::MatchesNode(context, kSales));
    EXPECT_FALSE(engine::MatchesNode(context, kShop));
    EXPECT_TRUE(engine::InNodeList(context, kPc2));
    EXPECT_FALSE(engine::InNodeList(context, kJohnOnAccounting));
    EXPECT_FALSE(engine::InNodeList(context, kShop));

    params_.NodeID = kPc2 | 0x00050000;  // PC2 with a user it never had
    EXPECT_TRUE(engine::MatchesNode(context, kPc2));
    EXPECT_FALSE(engine::MatchesNode(context, kShop | kPc2));
}

}  // namespace
}  // namespace reports_test
