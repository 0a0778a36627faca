// Merging learned names into the identity tables.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/engine_settings.h"
#include "engine/decode/decoder_state.h"
#include "tests/engine/identity/identity_fixture.h"

namespace identity_test {
namespace {

using engine::MachineID;
using engine::MachineNumber;
using engine::RemoteID;
namespace ml = engine::machine_level;
namespace ul = engine::user_level;

class NodeNamingTest : public IdentityTest {
  protected:
    void SetUp() override {
        IdentityTest::SetUp();
        ASSERT_TRUE(Load());
    }
    // A machine name learned for an address, without a user.
    EndpointID Name(const char* address, const char* name, int level, bool create = true) {
        return tables.SetNodeNames(Ip(address), nullptr, "", name, 0, level, ul::kNone, create);
    }
    std::string StoredName(EndpointID id) { return StoredMachine(MachineNumber(id)).name; }
    int16_t StoredSource(EndpointID id) { return StoredMachine(MachineNumber(id)).source; }
    const MacAddress kMac = Mac("00-A0-C9-12-34-56");
};

TEST_F(NodeNamingTest, ReverseDnsDoesNotBeatNetBios) {
    const EndpointID pc7 = Name("10.1.0.7", "PC7", ml::kNetBios);
    EXPECT_EQ(Name("10.1.0.7", "printer", ml::kReverseDns), pc7);
    EXPECT_EQ(Name("10.1.0.7", "pc7.corp.example", ml::kReverseDns), pc7);
    EXPECT_EQ(StoredName(pc7), "PC7");
    EXPECT_EQ(engine::MachineLevel(StoredSource(pc7)), ml::kNetBios);
    EXPECT_EQ(tables.GetMachineIDCount(), 2u);
}

TEST_F(NodeNamingTest, HostNameThenItsDottedFormKeepOneMachineWithTheDottedName) {
    const EndpointID id = Name("10.1.0.7", "pc7", ml::kReverseDns);
    EXPECT_EQ(Name("10.1.0.7", "pc7.corp.example", ml::kReverseDns), id);
    EXPECT_EQ(StoredName(id), "pc7.corp.example");
    uint32_t number = 0;
    EXPECT_TRUE(tables.FindIDByName(engine::IdTable::kMachine, "PC7.corp.example", &number));
    EXPECT_EQ(number, MachineNumber(id));
    // The plain form heard again names the same machine and keeps the dotted name.
    EXPECT_EQ(Name("10.1.0.7", "PC7", ml::kReverseDns), id);
    EXPECT_EQ(StoredName(id), "pc7.corp.example");
    // A dotted name whose host part is only a prefix is another machine.
    EXPECT_NE(Name("10.1.0.7", "pc.corp.example", ml::kReverseDns), id);
}

TEST_F(NodeNamingTest, SourceByteHoldsTheHigherLevelOfEachName) {
    struct Case {
        const char* user;
        const char* machine;
        int machine_level;
        int user_level;
        int16_t source;
    };
    // One machine, learned in turn; the source byte after each step.
    const Case steps[] = {
        {"", "LAPTOP", ml::kAppleTalk, ul::kNone, 0x02},
        {"alice", "", ml::kNone, ul::kDomainLogon, 0x12},
        {"alice", "LAPTOP", ml::kNetBios, ul::kNetBios, 0x25},
        {"bob", "LAPTOP", ml::kDhcp, ul::kDomainLogon, 0x25},  // lower levels change nothing
        {"", "", ml::kReverseDns, ul::kNetWare, 0x25},         // levels without names claim nothing
        {"carol", "", ml::kNone, ul::kNetWare, 0x35},
    };
    EndpointID id = 0;
    for (const Case& s : steps) {
        id = tables.SetNodeNames(Ip("10.1.0.9"), kMac.data(), s.user, s.machine, 0,
                                 s.machine_level, s.user_level, true);
        EXPECT_EQ(StoredSource(id), s.source) << s.user << "/" << s.machine;
    }
    EXPECT_EQ(tables.GetMachineIDCount(), 2u);
    uint32_t carol = 0;
    ASSERT_TRUE(tables.FindIDByName(engine::IdTable::kUser, "carol", &carol));
    EXPECT_EQ(id, MachineID(MachineNumber(id), carol));
    EXPECT_EQ(tables.GetNodeID(Ip("10.1.0.9"), nullptr, false), id)
        << "the address entry carries the new user";
}

TEST_F(NodeNamingTest, UserOfAHigherLevelStays) {
    const EndpointID with_netware = tables.SetNodeNames(Ip("10.1.0.9"), nullptr, "alice", "", 0,
                                                        ml::kNone, ul::kNetWare, true);
    const EndpointID after_logon = tables.SetNodeNames(Ip("10.1.0.9"), nullptr, "bob", "", 0,
                                                       ml::kNone, ul::kDomainLogon, true);
    EXPECT_EQ(after_logon, with_netware);
    uint32_t bob = 0;
    EXPECT_TRUE(tables.FindIDByName(engine::IdTable::kUser, "bob", &bob))
        << "the user is known even when the machine keeps its own";
}

TEST_F(NodeNamingTest, DhcpNameConflictMakesANewMachineThatTakesTheAddress) {
    const EndpointID pc7 = Name("10.1.0.7", "PC7", ml::kDhcp);
    const EndpointID laptop = Name("10.1.0.7", "LAPTOP", ml::kDhcp);
    EXPECT_NE(laptop, pc7);
    EXPECT_EQ(tables.GetNodeID(Ip("10.1.0.7"), nullptr, false), laptop);
    EXPECT_EQ(StoredName(pc7), "PC7");
    EXPECT_EQ(StoredMachine(MachineNumber(laptop)).ip_address, Ip("10.1.0.7"));
}

TEST_F(NodeNamingTest, WithoutCreateAnUnknownMachineIsNotMade) {
    EXPECT_EQ(Name("10.1.0.7", "MAC1", ml::kAppleTalk, /*create=*/false), engine::kNoNode);
    EXPECT_EQ(tables.GetMachineIDCount(), 1u);
}

TEST_F(NodeNamingTest, NetBiosSwitchesDropNetBiosNames) {
    engine::Settings().NameDiscoveryNetBIOSUser = 0;
    engine::Settings().NameDiscoveryNetBIOSMachine = 0;
    const EndpointID id = tables.SetNodeNames(Ip("10.1.0.7"), nullptr, "alice", "PC7", 0,
                                              ml::kNetBios, ul::kNetBios, true);
    EXPECT_EQ(engine::UserNumber(id), 0u);
    EXPECT_EQ(StoredName(id), "");
    EXPECT_EQ(StoredSource(id), 0);
    EXPECT_FALSE(tables.FindIDByName(engine::IdTable::kUser, "alice", nullptr));
    // Names from other sources still count.
    EXPECT_EQ(tables.SetNodeNames(Ip("10.1.0.7"), nullptr, "alice", "PC7", 0, ml::kDhcp,
                                  ul::kDomainLogon, true),
              id | (1u << 16));
}

TEST_F(NodeNamingTest, NamesAreCutToTheirFields) {
    const std::string user(20, 'u');
    const std::string machine(40, 'M');
    const EndpointID id = tables.SetNodeNames(Ip("10.1.0.7"), nullptr, user, machine, 0,
                                              ml::kNetBios, ul::kNetBios, true);
    EXPECT_EQ(StoredName(id), std::string(39, 'M'));
    EXPECT_EQ(std::string(StoredUser(engine::UserNumber(id)).name), std::string(15, 'u'));
}

TEST_F(NodeNamingTest, NewNameAtAKnownAddressCompletesUnderTheHeldLock) {
    out.switches = {true, true, true};
    out.trace_due = true;
    const EndpointID known = tables.GetNodeID(Ip("10.1.0.7"), kMac.data(), true);
    AdvanceSeconds(5);
    // The machine lock is held while the address is looked up again, and the trace that lookup
    // queues sets the trace time under the same lock.
    const EndpointID named = Name("10.1.0.7", "PC7", ml::kNetBios);
    EXPECT_EQ(named, known);
    EXPECT_EQ(StoredName(named), "PC7");
    EXPECT_EQ(out.traces.size(), 2u);
}

TEST_F(NodeNamingTest, HoldAndNamelessFlagGoToTheScheduler) {
    engine::Settings().UserQueryInterval = 600;
    const EndpointID id = tables.SetNodeNames(Ip("10.1.0.7"), kMac.data(), "", "", Now() + 50,
                                              ml::kNone, ul::kNone, true);
    uint32_t address = 0;
    MacAddress mac{};
    uint8_t flags = 0;
    EXPECT_FALSE(tables.NextMachineToQuery(&address, &mac, &flags)) << "held for 50 seconds";
    AdvanceSeconds(60);
    tables.GetNodeID(Ip("10.1.0.7"), nullptr, false);  // seen after the hold: due again
    ASSERT_TRUE(tables.NextMachineToQuery(&address, &mac, &flags));
    EXPECT_EQ(address, Ip("10.1.0.7"));
    EXPECT_EQ(mac, kMac);
    EXPECT_EQ(flags, engine::kLearnedWithoutName);

    // Twice the interval for a machine with scheduler flags, and the flags are cleared.
    AdvanceSeconds(2 * 600 - 1);
    tables.GetNodeID(Ip("10.1.0.7"), nullptr, false);
    EXPECT_FALSE(tables.NextMachineToQuery(&address, &mac, &flags));
    AdvanceSeconds(2);
    tables.GetNodeID(Ip("10.1.0.7"), nullptr, false);
    ASSERT_TRUE(tables.NextMachineToQuery(&address, &mac, &flags));
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(MachineNumber(id), 2u);
}

TEST_F(NodeNamingTest, QueryCursorWrapsAndSkipsHeldMachines) {
    for (int n = 2; n <= 5; ++n)
        tables.GetNodeID(Ip(("10.1.0." + std::to_string(n)).c_str()), nullptr, true);
    // Machine 4 is held.
    tables.SetNodeNames(Ip("10.1.0.4"), nullptr, "", "", Now() + 1000, ml::kNone, ul::kNone, true);
    std::vector<uint32_t> asked;
    uint32_t address = 0;
    while (tables.NextMachineToQuery(&address, nullptr, nullptr)) asked.push_back(address);
    EXPECT_EQ(asked, (std::vector<uint32_t>{Ip("10.1.0.3"), Ip("10.1.0.5"), Ip("10.1.0.2")}));

    // Only machine 2, at the cursor, becomes due again: it is found, not passed over.
    AdvanceSeconds(2 * 3600 + 1);
    tables.GetNodeID(Ip("10.1.0.2"), nullptr, false);
    ASSERT_TRUE(tables.NextMachineToQuery(&address, nullptr, nullptr));
    EXPECT_EQ(address, Ip("10.1.0.2"));
}

TEST_F(NodeNamingTest, OneAddressUnderTwoHostNamesGivesTwoSites) {
    const EndpointID seen = tables.GetNodeID(Ip("93.184.216.34"), nullptr, true);
    EXPECT_EQ(tables.SetSiteName(Ip("93.184.216.34"), "a.example"), seen);
    const EndpointID second = tables.SetSiteName(Ip("93.184.216.34"), "b.example");
    EXPECT_NE(second, seen);
    EXPECT_EQ(StoredRemote(engine::RemoteNumber(second)).address, Ip("93.184.216.34"));
    EXPECT_EQ(tables.GetNodeID(Ip("93.184.216.34"), nullptr, false), second);
    EXPECT_EQ(tables.SetSiteName(Ip("93.184.216.34"), "A.EXAMPLE"), seen);
    EXPECT_EQ(tables.GetNodeID(Ip("93.184.216.34"), nullptr, false), second)
        << "the AddressIndex follows the latest site made for the address";
}

TEST_F(NodeNamingTest, SiteKnownByNameTakesTheAddressOfItsName) {
    out.switches = {true, true, true};
    const MacAddress router = Mac("00-00-0C-07-AC-01");
    engine::SharedDecoderState().LearnGatewayHardwareAddress(router.data());
    const EndpointID by_name = tables.GetSiteID("www.example.com", nullptr);
    EXPECT_EQ(tables.SetSiteName(Ip("93.184.216.34"), "www.example.com"), by_name);
    EXPECT_EQ(StoredRemote(engine::RemoteNumber(by_name)).address, Ip("93.184.216.34"));
    EXPECT_EQ(tables.GetNodeID(Ip("93.184.216.34"), nullptr, false), by_name);
    EXPECT_TRUE(out.traces.empty()) << "no trace for a site already known";

    const EndpointID fresh = tables.SetSiteName(Ip("1.1.1.1"), "one.example");
    ASSERT_EQ(out.traces.size(), 1u);
    EXPECT_EQ(out.traces[0].id, fresh);
    EXPECT_EQ(out.traces[0].hardware, router) << "traced through the router";
}

TEST_F(NodeNamingTest, ServersAreFoundByNetworkMacOrNameElseCreatedAtLevel1) {
    const MacAddress internal_node = Mac("00-00-00-00-00-01");
    const MacAddress server_mac = Mac("00-00-1B-00-00-02");
    const MacAddress router = Mac("00-00-0C-00-00-03");

    // Created at level 1, directly attached: it takes the frame's MAC and its network.
    const EndpointID fs1 =
        tables.SetServerName(server_mac.data(), 0x11, internal_node.data(), "FS1", true);
    EXPECT_EQ(StoredName(fs1), "FS1");
    EXPECT_EQ(StoredSource(fs1), ml::kIpxServer);
    EXPECT_EQ(tables.GetIDMacAddress(fs1), server_mac);

    // By its internal network, through a router.
    EXPECT_EQ(tables.SetServerName(router.data(), 0x11, internal_node.data(), "FS1", false), fs1);
    EXPECT_EQ(tables.GetIDMacAddress(fs1), server_mac) << "a routed frame's MAC is the router's";

    // By the MAC of a directly attached server announcing another network.
    EXPECT_EQ(tables.SetServerName(server_mac.data(), 0x12, internal_node.data(), "FS1", true),
              fs1);
    EXPECT_EQ(tables.GetIPXNodeID(nullptr, 0x12), fs1);

    // By name, a node address being the server's own MAC.
    const MacAddress other = Mac("00-00-1B-00-00-09");
    EXPECT_EQ(tables.SetServerName(router.data(), 0x13, other.data(), "fs1", false), fs1);
    EXPECT_EQ(tables.GetIDMacAddress(fs1), other);

    // A machine named at a higher level keeps its name.
    const EndpointID pc = tables.SetNodeNames(0, Mac("00-00-1B-00-00-0A").data(), "", "PC10", 0,
                                              ml::kNetBios, ul::kNone, true);
    EXPECT_EQ(tables.SetServerName(router.data(), 0x14, Mac("00-00-1B-00-00-0A").data(), "FS10",
                                   false),
              pc);
    EXPECT_EQ(StoredName(pc), "PC10");
    EXPECT_EQ(engine::MachineLevel(StoredSource(pc)), ml::kNetBios);
}

TEST_F(NodeNamingTest, SetMachineNameByHand) {
    const EndpointID pc7 = Name("10.1.0.7", "PC7", ml::kNetBios);
    const int writes = machine_rows->writes;
    EXPECT_EQ(tables.SetMachineName(pc7, "pc7"), 1);
    EXPECT_EQ(tables.SetMachineName(pc7, ""), 1);
    EXPECT_EQ(tables.SetMachineName(pc7, "PC"), 1) << "a prefix of the current name";
    EXPECT_EQ(tables.SetMachineName(pc7, "PC7."), 1);
    EXPECT_EQ(machine_rows->writes, writes);
    EXPECT_EQ(StoredName(pc7), "PC7");

    EXPECT_EQ(tables.SetMachineName(pc7, "ACCOUNTS"), 1);
    EXPECT_EQ(StoredName(pc7), "ACCOUNTS");
    EXPECT_EQ(engine::MachineLevel(StoredSource(pc7)), ml::kByHand);
    uint32_t number = 0;
    EXPECT_TRUE(tables.FindIDByName(engine::IdTable::kMachine, "accounts", &number));
    EXPECT_EQ(number, MachineNumber(pc7));
    EXPECT_EQ(Name("10.1.0.7", "PC7", ml::kNetBios), pc7) << "a name by hand beats NetBIOS";

    const EndpointID site = tables.GetNodeID(Ip("8.8.8.8"), nullptr, true);
    out.name_ratings["dns.example"] = 8;
    EXPECT_EQ(tables.SetMachineName(site, "dns.example"), 1);
    EXPECT_EQ(tables.GetIDCategory(site), 8u);

    EXPECT_EQ(tables.SetMachineName(pc7, nullptr), 0);
    EXPECT_EQ(tables.SetMachineName(0, "X"), 0);
    EXPECT_EQ(tables.SetMachineName(MachineID(9), "X"), 0);
    EXPECT_EQ(tables.SetMachineName(RemoteID(9), "X"), 0);
    EXPECT_EQ(tables.SetMachineName(0x7FFF0002, "X"), 0);
}

TEST_F(NodeNamingTest, SetMachineNameReadsAtMost39Characters) {
    const EndpointID id = Name("10.1.0.7", "", ml::kNone);
    // A name of exactly 39 bytes with no NUL after it: nothing beyond it is read.
    auto name = std::make_unique<char[]>(39);
    std::memset(name.get(), 'N', 39);
    EXPECT_EQ(tables.SetMachineName(id, name.get()), 1);
    EXPECT_EQ(StoredName(id), std::string(39, 'N'));
}

}  // namespace
}  // namespace identity_test
