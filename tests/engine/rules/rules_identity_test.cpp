// The blocking rules on the engine's identity tables: a connection's ends become the tables'
// nodes, and the rules see those nodes' names and addresses as the tables hold them.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/identity/identity_tables.h"
#include "engine/net/subnet_table.h"
#include "engine/rules/resolve_connection.h"
#include "engine/rules/rule_evaluation.h"
#include "engine/rules/rule_masks.h"
#include "engine/rules/rule_table.h"
#include "engine/storage/memory_id_table_file.h"
#include "engine/tables/connection_table.h"
#include "tests/engine/rules/rules_fixture.h"

namespace rules_test {
namespace {

using namespace engine;
namespace flag = connection_flags;

uint32_t Dotted(const char* text) { return inet_addr(text); }

class RulesOnIdentities : public RulesTest {
  protected:
    void SetUp() override {
        RulesTest::SetUp();
        // The identity, site and connection-table calls the engine makes; the fixture's doubles
        // keep only the user groups and categories.
        const RuleCalls engine_calls = DefaultRuleCalls();
        RuleCalls& calls = RuleCallsSeam();
        calls.GetIDAddress = engine_calls.GetIDAddress;
        calls.GetSiteName = engine_calls.GetSiteName;
        calls.GetIDCategory = engine_calls.GetIDCategory;
        calls.ComplementMachineList = engine_calls.ComplementMachineList;
        calls.GetNodeIDCached = engine_calls.GetNodeIDCached;
        calls.GetSiteID = engine_calls.GetSiteID;
        calls.GetNewsGroupID = engine_calls.GetNewsGroupID;
        calls.GetIPXNodeID = engine_calls.GetIPXNodeID;
        ASSERT_TRUE(table_.Init(8));
        world_.now = 1000000;

        const Subnet subnets[] = {{Dotted("10.1.0.0"), Dotted("255.255.0.0"), 0}};
        ASSERT_TRUE(LocalSubnets().Set(subnets, 1));
        IDTableFileSeam() = IDTableFileCalls{
            [](const std::string&) {
                return std::make_unique<MemoryIDTableFile<RemoteRecord>>();
            },
            [](const std::string&) {
                return std::make_unique<MemoryIDTableFile<MachineRecord>>();
            },
            [](const std::string&) { return std::make_unique<MemoryIDTableFile<UserRecord>>(); },
        };
        ResetIdentities();
        ASSERT_TRUE(Identities().LoadIDTables(machine_root_.ProgramDir(), false));
    }

    void TearDown() override {
        ResetIdentities();
        IDTableFileSeam() = DefaultIDTableFileCalls();
        LocalSubnets().Clear();
        RulesTest::TearDown();
    }

    // A TCP connection of the engine's table from `local` to `remote`, named `name` at end 2 when
    // a name is given.
    int32_t Entry(const char* local, uint8_t local_mac, const char* remote,
                  const char* name = "") {
        ConnectionKey key{};
        key.hw_address1[5] = local_mac;
        key.hw_address2[5] = 0xFE;  // the router
        key.address1 = Dotted(local);
        key.address2 = Dotted(remote);
        key.kind = 4;
        key.service_port = 80;
        ConnectionTable::Locked locked(table_);
        const int32_t slot = locked.Insert(key);
        ConnectionEntry& e = locked.entry(slot);
        if (*name != '\0') {
            e.flags = flag::kWebHostName;
            std::strncpy(e.name, name, sizeof e.name - 1);
        }
        return slot;
    }

    ConnectionEntry Resolve(int32_t slot, const char* url = nullptr) {
        ResolveConnection(table_, slot, true, url, nullptr);
        ConnectionTable::Locked locked(table_);
        return locked.entry(slot);
    }

    static uint32_t Machine(const char* address, uint8_t mac_last) {
        std::array<uint8_t, 6> mac{0x00, 0xA0, 0xC9, 0x00, 0x00, mac_last};
        return Identities().GetNodeID(Dotted(address), mac.data(), true);
    }

    ConnectionTable table_;
};

TEST_F(RulesOnIdentities, ConnectionsGetTheTablesNodesAndTheirVerdicts) {
    const uint32_t ann = Machine("10.1.0.5", 5);
    const uint32_t bob = Machine("10.1.0.6", 6);
    ASSERT_NE(ann, 0u);
    ASSERT_NE(bob, 0u);
    ASSERT_EQ(ann & 0x80000000u, 0u) << "a local address is a machine";

    RuleInfo by_address = Info(false, kRuleSiteAddress);
    const uint32_t shop_address = Dotted("93.184.216.34");
    std::memcpy(by_address.value.data(), &shop_address, sizeof shop_address);
    AddRule(Info(false, kRuleSitePattern), {ann}, "*.CASINO.com");  // 0
    AddRule(by_address, {bob});                                     // 1
    AddRule(Info(false, kRuleKeyword), {bob}, "poker");             // 2
    UpdateRuleMasks();

    // The site is learned with the case its host line had; the stored pattern is lower case.
    ConnectionEntry e = Resolve(Entry("10.1.0.5", 5, "93.184.216.34", "WWW.Casino.com"));
    EXPECT_EQ(e.id1, ann);
    EXPECT_NE(e.id2 & 0x80000000u, 0u) << "a named remote end is a site";
    EXPECT_NE(e.flags & flag::kBlocked, 0u);
    EXPECT_EQ(e.rule_index, 0u);
    const uint32_t casino = e.id2;
    EXPECT_EQ(GetRuleMaskForID(casino), 0b001u);

    // The unnamed end is the site of its address, which only Bob's address rule names.
    e = Resolve(Entry("10.1.0.5", 5, "93.184.216.34"));
    EXPECT_EQ(e.id1, ann);
    EXPECT_NE(e.id2, casino);
    EXPECT_EQ(Identities().GetIDAddress(e.id2), Dotted("93.184.216.34"));
    EXPECT_EQ(e.flags & flag::kBlocked, 0u);
    e = Resolve(Entry("10.1.0.6", 6, "93.184.216.34"));
    EXPECT_EQ(e.id1, bob);
    EXPECT_NE(e.flags & flag::kBlocked, 0u);
    EXPECT_EQ(e.rule_index, 1u);

    // Bob is not covered by the pattern rule; another site's URL falls under his keyword rule.
    e = Resolve(Entry("10.1.0.6", 6, "198.51.100.7", "www.casino.com"), "/cards/Poker.html");
    EXPECT_EQ(e.id1, bob);
    EXPECT_EQ(e.id2, casino) << "the same site, whatever the case of its name";
    EXPECT_NE(e.flags & flag::kBlocked, 0u);
    EXPECT_EQ(e.rule_index, 2u);
}

TEST_F(RulesOnIdentities, AnExclusiveListIsTheComplementOfTheTablesMachines) {
    const uint32_t ann = Machine("10.1.0.5", 5);
    const uint32_t bob = Machine("10.1.0.6", 6);
    AddRule(Info(false, kRuleAnySite), {ann});
    RuleInfo exclusive = Info(false, kRuleAnySite);
    exclusive.exclusive = 1;
    const RuleRecord record{exclusive, {}, {}};
    ASSERT_EQ(Rules().Set(0, &record), 0);

    // The list now names every other machine the tables know, so Ann alone stays covered, and a
    // machine met later is covered too.
    const std::vector<uint32_t>& members = Rules().Get(0)->members;
    EXPECT_TRUE(std::find(members.begin(), members.end(), bob) != members.end());
    EXPECT_TRUE(std::find(members.begin(), members.end(), ann) == members.end());
    const uint32_t carl = Machine("10.1.0.7", 7);
    EXPECT_EQ(GetRuleMaskForID(ann), 1u);
    EXPECT_EQ(GetRuleMaskForID(bob), 0u);
    EXPECT_EQ(GetRuleMaskForID(carl), 1u);

    const uint32_t site = Identities().GetSiteID("www.example.org", nullptr);
    uint32_t rule_index = 9;
    EXPECT_EQ(EvaluateRules(carl, site, 4, 80, 0, 1u, &rule_index), kRuleBlocked);
    EXPECT_EQ(rule_index, 0u);
    EXPECT_EQ(EvaluateRules(bob, site, 4, 80, 0, 1u, &rule_index), kNoRuleMatched);
}

}  // namespace
}  // namespace rules_test
