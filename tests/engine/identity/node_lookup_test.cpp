// Finding and creating nodes by address, MAC address, name, news group and IPX end.

#include <string>

#include "engine/identity/engine_tables_seam.h"
#include "engine/net/subnet_table.h"
#include "engine/tables/connection_table.h"
#include "engine/tables/preload_cache.h"
#include "tests/engine/identity/identity_fixture.h"

namespace identity_test {
namespace {

using engine::IsRemoteID;
using engine::MachineNumber;

class NodeLookupTest : public IdentityTest {
  protected:
    void SetUp() override {
        IdentityTest::SetUp();
        ASSERT_TRUE(Load());  // machine 1 is "Local Broadcast"
    }
    const MacAddress kMac = Mac("00-A0-C9-12-34-56");
    const MacAddress kZero{};
};

TEST_F(NodeLookupTest, LocalAddressesAreMachinesOthersRemoteSites) {
    struct Case {
        const char* address;
        bool remote;
    };
    const Case cases[] = {
        {"10.1.2.3", false},    // the monitoring machine's own network
        {"172.16.5.5", false},  // another network of the site
        {"8.8.8.8", true},
        {"10.2.0.1", true},
    };
    for (const Case& c : cases) {
        const EndpointID id = tables.GetNodeID(Ip(c.address), kZero.data(), true);
        ASSERT_NE(id, engine::kNoNode) << c.address;
        EXPECT_EQ(IsRemoteID(id), c.remote) << c.address;
        EXPECT_EQ(tables.GetNodeID(Ip(c.address), kZero.data(), false), id) << c.address;
        EXPECT_EQ(tables.GetIDAddress(id), Ip(c.address));
    }
    EXPECT_EQ(tables.GetNodeID(Ip("255.255.255.255"), kZero.data(), false), engine::MachineID(1));
}

TEST_F(NodeLookupTest, WithoutSubnetsEveryAddressButZeroAndAllOnesIsRemote) {
    engine::LocalSubnets().Clear();
    EXPECT_TRUE(IsRemoteID(tables.GetNodeID(Ip("10.1.2.3"), kZero.data(), true)));
    EXPECT_FALSE(IsRemoteID(tables.GetNodeID(0, kMac.data(), true)));
    EXPECT_FALSE(IsRemoteID(tables.GetNodeID(Ip("255.255.255.255"), kZero.data(), true)));
}

TEST_F(NodeLookupTest, MacFirstThenAddressKeepsOneMachine) {
    const EndpointID by_mac = tables.GetNodeID(0, kMac.data(), true);
    ASSERT_NE(by_mac, engine::kNoNode);
    EXPECT_EQ(StoredMachine(MachineNumber(by_mac)).ip_address, 0u);

    EXPECT_EQ(tables.GetNodeID(Ip("10.1.2.3"), kMac.data(), true), by_mac);
    EXPECT_EQ(StoredMachine(MachineNumber(by_mac)).ip_address, Ip("10.1.2.3"));
    EXPECT_EQ(tables.GetNodeID(Ip("10.1.2.3"), kZero.data(), false), by_mac)
        << "the address entered the AddressIndex";
    EXPECT_EQ(tables.GetMachineIDCount(), 2u);
}

TEST_F(NodeLookupTest, SecondAddressOfOneMacIsANewMachineThatTakesTheMac) {
    const EndpointID first = tables.GetNodeID(Ip("10.1.2.3"), kMac.data(), true);
    const EndpointID second = tables.GetNodeID(Ip("10.1.2.4"), kMac.data(), true);
    EXPECT_NE(first, second);
    EXPECT_EQ(tables.GetNodeID(0, kMac.data(), false), second);
    EXPECT_EQ(tables.GetIDMacAddress(second), kMac);
    EXPECT_EQ(tables.GetNodeID(Ip("10.1.2.3"), kZero.data(), false), first);
}

TEST_F(NodeLookupTest, MacOfAnotherNetworkIsNotIndexed) {
    // Frames from another network of the site carry a router's MAC address, not the node's.
    const EndpointID id = tables.GetNodeID(Ip("172.16.5.5"), kMac.data(), true);
    EXPECT_EQ(tables.GetIDMacAddress(id), kZero);
    EXPECT_EQ(tables.GetNodeID(0, kMac.data(), false), engine::kNoNode);
}

TEST_F(NodeLookupTest, AddressZeroWithoutMacFindsAndMakesNothing) {
    EXPECT_EQ(tables.GetNodeID(0, kZero.data(), false), engine::kNoNode);
    EXPECT_EQ(tables.GetNodeID(0, nullptr, true), engine::kNoNode);
    EXPECT_EQ(tables.GetNodeID(0, kZero.data(), true), engine::kNoNode);
    EXPECT_EQ(tables.GetMachineIDCount(), 1u);
}

TEST_F(NodeLookupTest, DirectedBroadcastAddressIsNamedAndNeverQueried) {
    const EndpointID id = tables.GetNodeID(Ip("10.1.255.255"), kZero.data(), true);
    EXPECT_STREQ(StoredMachine(MachineNumber(id)).name, "Directed Broadcast");
    uint32_t address = 0;
    EXPECT_FALSE(tables.NextMachineToQuery(&address, nullptr, nullptr));
}

TEST_F(NodeLookupTest, SiteNamesInOtherCaseOrWithATrailingDotAreOneSite) {
    const EndpointID id = tables.GetSiteID("www.example.com", nullptr);
    ASSERT_TRUE(IsRemoteID(id));
    EXPECT_EQ(tables.GetSiteID("WWW.Example.COM", nullptr), id);
    EXPECT_EQ(tables.GetSiteID("www.example.com.", nullptr), id);
    EXPECT_NE(tables.GetSiteID("example.com", nullptr), id);
    EXPECT_EQ(tables.GetRemoteIDCount(), 2u);
}

TEST_F(NodeLookupTest, NamesEqualInTheirFirst39CharactersAreOneSite) {
    const std::string stem(39, 'a');
    const EndpointID id = tables.GetSiteID(stem + "x.example", nullptr);
    EXPECT_EQ(tables.GetSiteID(stem + "y.example", nullptr), id);
    EXPECT_EQ(std::string(StoredRemote(engine::RemoteNumber(id)).name), stem);
}

TEST_F(NodeLookupTest, SiteByNameHoldsAddress127AndIsRatedByName) {
    out.name_ratings["rated.example"] = 7;
    const EndpointID id = tables.GetSiteID("rated.example", nullptr);
    EXPECT_EQ(StoredRemote(engine::RemoteNumber(id)).address, engine::kNameOnlyAddress);
    EXPECT_EQ(tables.GetIDCategory(id), 7u);
    EXPECT_EQ(tables.GetNodeID(engine::kNameOnlyAddress, nullptr, false), engine::kNoNode)
        << "a site known by name gets no AddressIndex entry";
}

TEST_F(NodeLookupTest, DottedAddressSiteIsTheSiteOfThatAddress) {
    const EndpointID id = tables.GetSiteID("8.8.4.4", nullptr);
    EXPECT_EQ(tables.GetNodeID(Ip("8.8.4.4"), kZero.data(), false), id);
    // The all-ones address does not parse as an address and names a site by name.
    const EndpointID named = tables.GetSiteID("255.255.255.255", nullptr);
    ASSERT_TRUE(IsRemoteID(named));
    EXPECT_EQ(StoredRemote(engine::RemoteNumber(named)).address, engine::kNameOnlyAddress);
}

TEST_F(NodeLookupTest, NewsGroupsAreSitesWithAddressZeroRatedByGroupName) {
    out.name_ratings["alt.binaries"] = 4;
    const EndpointID id = tables.GetNewsGroupID("alt.binaries");
    EXPECT_EQ(tables.GetNewsGroupID("alt.binaries"), id);
    EXPECT_TRUE(tables.IsNewsGroupID(id));
    EXPECT_FALSE(tables.IsNewsGroupID(tables.GetSiteID("www.example.com", nullptr)));
    EXPECT_EQ(tables.GetIDCategory(id), 4u);
}

TEST_F(NodeLookupTest, IpxEndsAreFoundByNetworkThenByMac) {
    const EndpointID id = tables.GetIPXNodeID(kMac.data(), 0);
    EXPECT_EQ(tables.GetIPXNodeID(kMac.data(), 0), id);
    EXPECT_EQ(tables.GetIDMacAddress(id), kMac);
    EXPECT_EQ(tables.GetNodeID(0, kMac.data(), false), id) << "the MAC entered the MacIndex";

    // A server known by its internal network is found by it, whatever MAC the frame shows.
    const EndpointID server = tables.SetServerName(Mac("00-00-1B-00-00-01").data(), 0x0BADBEEF,
                                                   Mac("00-00-00-00-00-01").data(), "FS1", true);
    EXPECT_EQ(tables.GetIPXNodeID(Mac("02-00-00-00-00-09").data(), 0x0BADBEEF), server);
}

TEST_F(NodeLookupTest, NewNodeEventIsKeyedByTheIdAlone) {
    engine::ConnectionTable connections;
    ASSERT_TRUE(connections.Init(64));
    engine::EngineTableSeam().EngineConnectionTable = [&] { return &connections; };

    const EndpointID id = tables.GetNodeID(Ip("8.8.8.8"), kMac.data(), true);
    tables.GetNodeID(Ip("8.8.8.8"), kMac.data(), true);

    engine::ConnectionKey key{};
    key.address1 = id;
    key.kind = 1;
    key.service_port = 5;
    engine::ConnectionTable::Locked t(connections);
    const int32_t slot = t.Find(key);
    ASSERT_GE(slot, 0);
    const engine::ConnectionEntry& e = t.entry(slot);
    EXPECT_EQ(e.type, 1);
    EXPECT_EQ(e.subtype, 5);
    EXPECT_EQ(e.id1, id);
    EXPECT_EQ(e.volume1, 1) << "a node already known adds no event";
    EXPECT_EQ(e.flags, engine::connection_flags::kToBeWritten);
}

TEST_F(NodeLookupTest, ChangesRefreshTheRuleMaskLookupsDoNot) {
    const EndpointID id = tables.GetNodeID(0, kMac.data(), true);
    tables.GetNodeID(Ip("10.1.2.3"), kMac.data(), true);  // the row takes the address
    tables.GetNodeID(Ip("10.1.2.3"), kMac.data(), true);  // nothing changes
    EXPECT_EQ(out.refreshed, (std::vector<EndpointID>{id, id}));
}

TEST_F(NodeLookupTest, NewAndDueNodesAreTracedWhenTheMapAsks) {
    out.switches = {true, true, true};
    const EndpointID site = tables.GetNodeID(Ip("8.8.8.8"), kZero.data(), true);
    const EndpointID machine = tables.GetNodeID(Ip("10.1.2.3"), kMac.data(), true);
    ASSERT_EQ(out.traces.size(), 2u);
    EXPECT_EQ(out.traces[0].id, site);
    EXPECT_EQ(out.traces[1].id, machine);
    EXPECT_EQ(out.traces[1].hardware, kMac);

    tables.GetNodeID(Ip("8.8.8.8"), kZero.data(), true);
    EXPECT_EQ(out.traces.size(), 2u) << "a known node is traced only when due";
    out.trace_due = true;
    tables.GetNodeID(Ip("8.8.8.8"), kZero.data(), true);
    EXPECT_EQ(out.traces.size(), 3u);

    out.switches.enable = false;
    tables.GetNodeID(Ip("8.8.9.9"), kZero.data(), true);
    EXPECT_EQ(out.traces.size(), 3u);
}

TEST_F(NodeLookupTest, PreloadCacheAnswersWhileTheKindStillFits) {
    engine::PreloadCache cache;
    ASSERT_TRUE(cache.InitAddressMap(0));
    ASSERT_TRUE(cache.InitNameMap(0));
    const EndpointID site = tables.GetNodeIDCached(Ip("10.9.0.1"), nullptr, &cache);
    ASSERT_TRUE(IsRemoteID(site));
    EXPECT_EQ(cache.Get(Ip("10.9.0.1")), site);
    EXPECT_EQ(tables.GetNodeIDCached(Ip("10.9.0.1"), nullptr, &cache), site);

    // The subnets change: the cached remote answer no longer fits a local address.
    const Subnet wider[] = {{Ip("10.0.0.0"), Ip("255.0.0.0"), 0}};
    ASSERT_TRUE(engine::LocalSubnets().Set(wider, 1));
    const EndpointID machine = tables.GetNodeIDCached(Ip("10.9.0.1"), nullptr, &cache);
    EXPECT_FALSE(IsRemoteID(machine));
    EXPECT_EQ(cache.Get(Ip("10.9.0.1")), machine);

    const EndpointID named = tables.GetSiteID("www.example.com", &cache);
    EXPECT_EQ(cache.Get(std::string_view("www.example.com")), named);
    cache.Set(std::string_view("www.example.com"), 0x80000077);
    EXPECT_EQ(tables.GetSiteID("www.example.com", &cache), 0x80000077u)
        << "the cache answers before the tables";
}

}  // namespace
}  // namespace identity_test
