#include "engine/netmap/route_map.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/net/local_addresses.h"
#include "tests/engine/netmap/network_map_test_support.h"

namespace {

using engine::NetworkMapRow;
using engine::Route;
using engine::RouteMap;
using netmap_test::Ip;
using netmap_test::Row;

const uint32_t kHere = Ip(10, 0, 0, 1);
const uint32_t kGateway = Ip(10, 0, 0, 254);
const uint32_t kH1 = Ip(172, 16, 0, 1);
const uint32_t kH2 = Ip(172, 16, 0, 2);
const uint32_t kH3 = Ip(172, 16, 0, 3);
const uint32_t kSite = Ip(192, 0, 2, 80);
const uint32_t kOther = Ip(192, 0, 2, 90);
const uint32_t kPc = Ip(10, 0, 0, 5);

class RouteMapTest : public netmap_test::NetworkMapDatabaseTest {
protected:
    void SetUp() override {
        NetworkMapDatabaseTest::SetUp();
        ASSERT_TRUE(engine::OpenNetworkMapTable(db_, false));
        engine::SetDefaultGateway(kGateway);
    }
    void TearDown() override {
        engine::ResetLocalAddresses();
        NetworkMapDatabaseTest::TearDown();
    }

    // Addresses of 10.x are machines, the others sites; each gets its number on first sight.
    uint32_t NodeOf(uint32_t address) {
        auto it = ids_.find(address);
        if (it != ids_.end()) return it->second;
        const bool local = (address & 0xFF) == 10;
        const uint32_t id = (local ? 0u : 0x80000000u) | static_cast<uint32_t>(ids_.size() + 1);
        ids_[address] = id;
        return id;
    }

    // One trace's rows: hop n answered by hops[n-1] (0: no answer, no row).
    void Trace(uint32_t timestamp, uint32_t dest, const std::vector<uint32_t>& hops) {
        uint32_t from = 0;
        for (size_t n = 0; n < hops.size(); ++n) {
            if (hops[n] == 0) continue;
            ASSERT_TRUE(engine::TheNetworkMapRecordset().AddRecord(
                Row(timestamp, from, hops[n], static_cast<int16_t>(n + 1), 100, kHere, dest)));
            from = hops[n];
        }
    }

    bool Build(RouteMap& map) {
        db_->Flush();
        return map.Build(db_);
    }

    std::vector<uint32_t> HopAddresses(const Route& route) {
        std::vector<uint32_t> out;
        for (const engine::RouteHop& hop : route.hops) out.push_back(hop.address);
        return out;
    }

    std::map<uint32_t, uint32_t> ids_;
    RouteMap map_{[this](uint32_t address) { return NodeOf(address); }};
};

TEST_F(RouteMapTest, routes_keep_their_hops_without_the_answering_destination) {
    Trace(1000, kSite, {kH1, kH2, kSite});
    Trace(1000, kPc, {kPc});
    Trace(1001, kOther, {kH1, 0, kH3});
    ASSERT_TRUE(Build(map_));

    EXPECT_EQ(map_.start_node(), NodeOf(kGateway));
    ASSERT_EQ(map_.routes().size(), 3u);
    const Route& site = map_.routes().at(NodeOf(kSite));
    EXPECT_EQ(HopAddresses(site), (std::vector<uint32_t>{kH1, kH2}));
    EXPECT_TRUE(site.reached);
    EXPECT_EQ(site.source, kHere);
    EXPECT_EQ(site.destination, kSite);
    EXPECT_EQ(site.hops[0].id, NodeOf(kH1));
    EXPECT_EQ(site.hops[1].id, NodeOf(kH2));

    const Route& pc = map_.routes().at(NodeOf(kPc));
    EXPECT_TRUE(pc.hops.empty());
    EXPECT_TRUE(pc.reached);

    const Route& other = map_.routes().at(NodeOf(kOther));
    EXPECT_EQ(HopAddresses(other), (std::vector<uint32_t>{kH1, kH3}));
    EXPECT_FALSE(other.reached);

    // Local machines come first in the map: keys compare unsigned.
    EXPECT_EQ(map_.routes().begin()->first, NodeOf(kPc));
}

TEST_F(RouteMapTest, from_0_takes_the_source_and_rows_without_ends_are_skipped) {
    engine::NetworkMapRecordset& rs = engine::TheNetworkMapRecordset();
    ASSERT_TRUE(rs.AddRecord(Row(1000, 0, kH1, 1, 5, kHere, kSite)));     // From 0: Source
    ASSERT_TRUE(rs.AddRecord(Row(1000, kH1, 0, 2, 5, kHere, kSite)));     // To 0: skipped
    ASSERT_TRUE(rs.AddRecord(Row(1000, kH1, kH1, 3, 5, kHere, kSite)));   // the first hop again
    ASSERT_TRUE(rs.AddRecord(Row(1000, 0, kH2, 4, 5, 0, kSite)));         // no From, no Source
    ASSERT_TRUE(rs.AddRecord(Row(1000, kH1, kSite, 5, 5, kHere, kSite)));
    ASSERT_TRUE(Build(map_));
    const Route& site = map_.routes().at(NodeOf(kSite));
    EXPECT_EQ(HopAddresses(site), (std::vector<uint32_t>{kH1}));
    EXPECT_TRUE(site.reached);
}

TEST_F(RouteMapTest, back_to_back_traces_of_one_node_give_the_later_route_alone) {
    Trace(1000, kSite, {kH1, kH2, kSite});
    Trace(2000, kSite, {kH1, kH3});  // right after it in Timestamp order
    Trace(3000, kOther, {kH1, kOther});
    Trace(4000, kOther, {kH2, kH3, kOther});
    Trace(5000, kSite, {kH1, kH2, kH3});  // after another trace between
    Trace(6000, kOther, {kH3});
    Trace(7000, kOther, {kH1, kH2, kOther});
    ASSERT_TRUE(Build(map_));
    ASSERT_EQ(map_.routes().size(), 2u);
    const Route& site = map_.routes().at(NodeOf(kSite));
    EXPECT_EQ(HopAddresses(site), (std::vector<uint32_t>{kH1, kH2, kH3}));
    EXPECT_FALSE(site.reached);
    const Route& other = map_.routes().at(NodeOf(kOther));
    EXPECT_EQ(HopAddresses(other), (std::vector<uint32_t>{kH1, kH2}));
    EXPECT_TRUE(other.reached);
}

TEST_F(RouteMapTest, a_route_holds_at_most_30_hops) {
    std::vector<uint32_t> hops;
    for (uint8_t n = 1; n <= 35; ++n) hops.push_back(Ip(172, 17, 0, n));
    Trace(1000, kSite, hops);
    ASSERT_TRUE(Build(map_));
    const Route& site = map_.routes().at(NodeOf(kSite));
    ASSERT_EQ(site.hops.size(), 30u);
    EXPECT_EQ(site.hops.back().address, Ip(172, 17, 0, 30));
}

TEST_F(RouteMapTest, count_nodes_sums_hops_plus_one_of_local_or_remote_routes) {
    Trace(1000, kPc, {kH1, kH2});
    Trace(1001, kSite, {kH1, kH2, kH3, Ip(172, 16, 0, 4)});
    ASSERT_TRUE(Build(map_));
    EXPECT_EQ(map_.CountNodes(true), 3u);
    EXPECT_EQ(map_.CountNodes(false), 5u);
    map_.Clear();
    EXPECT_EQ(map_.CountNodes(false), 0u);
}

TEST_F(RouteMapTest, build_fails_without_the_table_and_only_reads_rows_up_to_now) {
    ASSERT_TRUE(engine::TheNetworkMapRecordset().AddRecord(
        Row(static_cast<uint32_t>(kNow) + 60, kHere, kH1, 1, 0, kHere, kSite)));
    ASSERT_TRUE(Build(map_));
    EXPECT_TRUE(map_.routes().empty());

    engine::DaoDatabase empty;
    ASSERT_TRUE(dao_.OpenDatabase(empty, (dir_ / "EMPTY.MDB").string(), false, false, nullptr));
    EXPECT_FALSE(map_.Build(empty));
    empty.Close();
}

}  // namespace
