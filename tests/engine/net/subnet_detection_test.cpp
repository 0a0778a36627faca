// Detecting the machine's subnets over a fake interface list, and setting the table from the
// registry value `Subnets`.

#include "engine/net/subnet_detection.h"

#include "engine/core/engine_settings.h"
#include "engine/net/local_addresses.h"
#include "engine/net/subnets_setup.h"
#include "platform/runtime/machine_family.h"
#include "tests/engine/net/subnet_test_util.h"
#include "tests/engine/support/engine_fixture.h"

namespace {

using engine_test::EngineTest;
using engine_test::Ip;
using engine_test::Net;
using platform::net::Interface;

Interface Adapter(const char* name, bool up, bool loopback,
                  std::vector<std::pair<const char*, const char*>> addresses,
                  const char* gateway = nullptr) {
    Interface i;
    i.name = name;
    i.up = up;
    i.loopback = loopback;
    for (const auto& [a, m] : addresses) i.addresses.push_back({Ip(a), Ip(m)});
    if (gateway != nullptr) i.default_gateway = Ip(gateway);
    return i;
}

class SubnetDetection : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SetInterfaces({
            Adapter("lo", true, true, {{"127.0.0.1", "255.0.0.0"}}),
            Adapter("eth0", false, false, {{"10.0.0.5", "255.0.0.0"}}, "10.0.0.1"),
            Adapter("wlan0", true, false, {}),
            Adapter("eth1", true, false,
                    {{"192.168.1.7", "255.255.255.0"}, {"192.168.2.9", "255.255.255.0"}},
                    "192.168.1.1"),
            Adapter("eth2", true, false, {{"172.16.0.4", "255.255.0.0"}}, "172.16.0.1"),
        });
    }

    struct Found {
        int count;
        std::vector<Subnet> entries;
    };
    Found Detect(int max = 10) {
        std::vector<Subnet> out(static_cast<size_t>(max > 0 ? max : 1), Subnet{0, 0, 99});
        const int n = engine::LookupSubnets(out.data(), max);
        out.resize(static_cast<size_t>(n < max ? n : max));
        return {n, out};
    }
};

TEST_F(SubnetDetection, FirstAdapterWithAnAddressGivesItsNetworksLocalAddressAndGateway) {
    ASSERT_TRUE(Load());
    const Found f = Detect();
    ASSERT_EQ(f.count, 2);
    EXPECT_TRUE(engine_test::operator==(f.entries[0], Net("192.168.1.7", "255.255.255.0", 0)));
    EXPECT_TRUE(engine_test::operator==(f.entries[1], Net("192.168.2.9", "255.255.255.0", 0)));
    EXPECT_EQ(engine::LocalAddress(), Ip("192.168.2.9"));  // the last address read
    EXPECT_EQ(engine::DefaultGateway(), Ip("192.168.1.1"));
}

TEST_F(SubnetDetection, AdapterNameChoosesTheAdapter) {
    root().SetSetupString("AdapterName", "\\Device\\eth2");
    ASSERT_TRUE(Load());
    const Found f = Detect();
    ASSERT_EQ(f.count, 1);
    EXPECT_TRUE(engine_test::operator==(f.entries[0], Net("172.16.0.4", "255.255.0.0", 0)));
    EXPECT_EQ(engine::LocalAddress(), Ip("172.16.0.4"));
    EXPECT_EQ(engine::DefaultGateway(), Ip("172.16.0.1"));
}

TEST_F(SubnetDetection, AdapterIpChoosesTheAdapterHoldingItAndKeepsTheLocalAddress) {
    root().SetSetupString("AdapterIP", "172.16.0.4");
    ASSERT_TRUE(Load());
    engine::SetLocalAddress(Ip("172.16.0.4"));  // the capture source set it first
    const Found f = Detect();
    ASSERT_EQ(f.count, 1);
    EXPECT_EQ(f.entries[0].address, Ip("172.16.0.4"));
    EXPECT_EQ(engine::LocalAddress(), Ip("172.16.0.4"));
    EXPECT_EQ(engine::DefaultGateway(), Ip("172.16.0.1"));
}

TEST_F(SubnetDetection, LoopbackAndDownAdaptersAreNeverTaken) {
    struct Case {
        const char* value_name;
        const char* value;
    };
    const Case cases[] = {
        {"AdapterName", "eth0"},      {"AdapterName", "lo"},          {"AdapterIP", "10.0.0.5"},
        {"AdapterIP", "127.0.0.1"},   {"AdapterName", "wlan0"},       {"AdapterName", "eth9"},
        {"AdapterIP", "not an address"},
    };
    for (const Case& c : cases) {
        engine::ForgetEngineLoad();
        engine::ResetLocalAddresses();
        root().SetupKey().DeleteValue("AdapterName");
        root().SetupKey().DeleteValue("AdapterIP");
        root().SetSetupString(c.value_name, c.value);
        ASSERT_TRUE(Load());
        EXPECT_EQ(Detect().count, 0) << c.value_name << " " << c.value;
        EXPECT_EQ(engine::DefaultGateway(), 0u) << c.value;
        EXPECT_NE(Log().find(":Adapter not found\n"), std::string::npos) << c.value;
    }
}

TEST_F(SubnetDetection, RoomForFewerEntriesThanTheAdapterHas) {
    ASSERT_TRUE(Load());
    const Found f = Detect(1);
    EXPECT_EQ(f.count, 1);
    EXPECT_EQ(f.entries[0].address, Ip("192.168.1.7"));
    EXPECT_EQ(Detect(0).count, 0);
}

TEST_F(SubnetDetection, Windows95FamilyTakesTheNetworkTheTransportReported) {
    ASSERT_TRUE(platform::runtime::SetMachineFamily(platform::runtime::MachineFamily::kWindows95));
    ASSERT_TRUE(Load());
    EXPECT_EQ(Detect().count, 0);
    engine::SetReportedTransportNetwork({Ip("10.20.0.0"), Ip("255.255.0.0")});
    const Found f = Detect();
    ASSERT_EQ(f.count, 1);
    EXPECT_TRUE(engine_test::operator==(f.entries[0], Net("10.20.0.0", "255.255.0.0", 0)));
}

TEST_F(SubnetDetection, SubnetsValueCases) {
    struct Case {
        bool present;
        const char* text;
        engine::SubnetsResult result;
        std::vector<Subnet> table;
    };
    const Case cases[] = {
        {true, "0:1a8c0:ffffff,1:10a:ffff", engine::SubnetsResult::kSet,
         {Net("192.168.1.0", "255.255.255.0", 0), Net("10.1.0.0", "255.255.0.0", 1)}},
        // detection, then the additional network after the detected ones
        {true, "666:0:0,1:10a:ffff", engine::SubnetsResult::kSet,
         {Net("192.168.1.7", "255.255.255.0", 0), Net("192.168.2.9", "255.255.255.0", 0),
          Net("10.1.0.0", "255.255.0.0", 1)}},
        // flagged entries first: flag-0 entries in front, the others after them reversed
        {true, "2:10a:ffff,0:1a8c0:ffffff,3:20a:ffff", engine::SubnetsResult::kSet,
         {Net("192.168.1.0", "255.255.255.0", 0), Net("10.2.0.0", "255.255.0.0", 3),
          Net("10.1.0.0", "255.255.0.0", 2)}},
        {false, "", engine::SubnetsResult::kSet,
         {Net("192.168.1.7", "255.255.255.0", 0), Net("192.168.2.9", "255.255.255.0", 0)}},
        {true, "garbage", engine::SubnetsResult::kSet,
         {Net("192.168.1.7", "255.255.255.0", 0), Net("192.168.2.9", "255.255.255.0", 0)}},
    };
    ASSERT_TRUE(Load());
    for (const Case& c : cases) {
        engine::ResetEngineForTests();
        engine::LocalSubnets().Clear();
        EXPECT_EQ(engine::SetSubnetsFromValue(c.present, c.text), c.result) << c.text;
        EXPECT_TRUE(engine::SubnetsSet()) << c.text;
        std::vector<Subnet> table(10);
        table.resize(engine::LocalSubnets().Get(table.data(), table.size()));
        ASSERT_EQ(table.size(), c.table.size()) << c.text;
        for (size_t i = 0; i < table.size(); ++i) {
            EXPECT_TRUE(engine_test::operator==(table[i], c.table[i])) << c.text << " " << i;
        }
    }
}

TEST_F(SubnetDetection, NothingDetectedLeavesTheGateClosed) {
    SetInterfaces({Adapter("lo", true, true, {{"127.0.0.1", "255.0.0.0"}})});
    ASSERT_TRUE(Load());
    EXPECT_EQ(engine::SetSubnetsFromValue(true, "666:0:0,1:10a:ffff"),
              engine::SubnetsResult::kNoneFound);
    EXPECT_FALSE(engine::SubnetsSet());
    EXPECT_EQ(engine::LocalSubnets().size(), 0u);
}

}  // namespace
