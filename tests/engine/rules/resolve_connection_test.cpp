// ResolveConnection: the IDs by what the decoder learned, the flag bits and the verdict.

#include "engine/rules/resolve_connection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/rules/rule_masks.h"
#include "engine/rules/rule_table.h"
#include "engine/tables/connection_table.h"
#include "engine/tables/preload_cache.h"
#include "tests/engine/rules/rules_fixture.h"

namespace rules_test {
namespace {

using namespace engine;
namespace flag = connection_flags;

const uint32_t kAnn = Machine(1, 21);
const uint32_t kCache = Machine(2, 22);  // what a look-up through the PreloadCache gives
const uint32_t kNodeOfEnd2 = Site(50);
const uint32_t kSite = Site(7);
const uint32_t kGroupSite = Site(8);
const uint32_t kIpx1 = Machine(11);
const uint32_t kIpx2 = Machine(12);

class ResolveConnectionTest : public RulesTest {
  protected:
    void SetUp() override {
        RulesTest::SetUp();
        ASSERT_TRUE(table_.Init(8));
        world_.now = 1000000;
        RuleCalls& calls = RuleCallsSeam();
        calls.GetNodeIDCached = [this](uint32_t address, const uint8_t* mac, PreloadCache* cache) {
            lookups_.push_back("node " + std::to_string(mac[5]));
            if (cache != nullptr) return kCache;
            return address == Ip(10, 0, 0, 1) ? kAnn : kNodeOfEnd2;
        };
        calls.GetSiteID = [this](std::string_view name, PreloadCache*) {
            lookups_.push_back("site " + std::string(name));
            return kSite;
        };
        calls.GetNewsGroupID = [this](std::string_view name) {
            lookups_.push_back("group " + std::string(name));
            return kGroupSite;
        };
        calls.GetIPXNodeID = [this](const uint8_t* mac, uint32_t network) {
            lookups_.push_back("ipx " + std::to_string(mac[5]) + " " + std::to_string(network));
            return mac[5] == 1 ? kIpx1 : kIpx2;
        };
        world_.names[kSite] = "www.casino.com";
    }

    // An entry of the engine's table: end 1 is 10.0.0.1 (MAC ..:01), end 2 93.184.216.34
    // (MAC ..:02).
    int32_t Entry(uint16_t kind, uint16_t port, uint32_t flags, const char* name = "",
                  uint32_t id1 = 0, uint32_t id2 = 0) {
        ConnectionKey key{};
        key.hw_address1[5] = 1;
        key.hw_address2[5] = 2;
        key.address1 = Ip(10, 0, 0, 1);
        key.address2 = Ip(93, 184, 216, 34);
        key.kind = kind;
        key.service_port = port;
        ConnectionTable::Locked locked(table_);
        const int32_t slot = locked.Insert(key);
        ConnectionEntry& e = locked.entry(slot);
        e.flags = flags;
        std::strncpy(e.name, name, sizeof e.name - 1);
        e.id1 = id1;
        e.id2 = id2;
        e.rule_index = 77;
        return slot;
    }

    ConnectionEntry Read(int32_t slot) {
        ConnectionTable::Locked locked(table_);
        return locked.entry(slot);
    }

    ConnectionTable table_;
    std::vector<std::string> lookups_;
};

TEST_F(ResolveConnectionTest, GivesTheIdsByWhatTheDecoderLearned) {
    struct Case {
        const char* what;
        uint16_t kind;
        uint32_t flags;
        const char* name;
        uint32_t id1, id2;
        std::vector<std::string> lookups;
    };
    const uint32_t socks3 = 3u << flag::kSocksStateShift | 0x4 | 0x20;
    const Case cases[] = {
        {"plain", 4, 0, "", kAnn, kNodeOfEnd2, {"node 1", "node 2"}},
        {"site named at end 2", 4, flag::kWebHostName, "www.casino.com", kAnn, kSite,
         {"node 1", "site www.casino.com"}},
        {"site named at end 1", 4, flag::kWebHostName | flag::kNameIsEnd1, "www.casino.com",
         kSite, kNodeOfEnd2, {"site www.casino.com", "node 2"}},
        {"a name kind without a name", 4, flag::kWebHostName, "", kAnn, kNodeOfEnd2,
         {"node 1", "node 2"}},
        {"news group", 4, flag::kNewsGroupName, "alt.games", kAnn, kGroupSite,
         {"node 1", "group alt.games"}},
        {"news group at end 1", 4, flag::kNewsGroupName | flag::kNameIsEnd1, "alt.games",
         kGroupSite, kNodeOfEnd2, {"group alt.games", "node 2"}},
        {"SOCKS, proxy at end 1", 4, socks3 | flag::kNameIsEnd1, "", Site(99), kNodeOfEnd2,
         {"node 2"}},
        {"SOCKS, proxy at end 2", 4, socks3, "", kAnn, Site(98), {"node 1"}},
        // The name field holds the request bytes: never a name to look up.
        {"SOCKS, request bytes", 4, socks3, "\x09\x04\x01\x1f\x90", kAnn, Site(98), {"node 1"}},
        {"SOCKS, proxy at end 1, IPX", 6, socks3 | flag::kNameIsEnd1, "\x09\x04", Site(99),
         kNodeOfEnd2, {"node 2"}},
        {"IPX", 6, 0, "", kIpx1, kIpx2, {"ipx 1 1", "ipx 2 584628317"}},
        {"SPX", 7, 0, "", kIpx1, kIpx2, {"ipx 1 1", "ipx 2 584628317"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lookups_.clear();
        const int32_t slot = Entry(c.kind, 80, c.flags, c.name, Site(99), Site(98));
        if (c.kind == 6 || c.kind == 7) {
            ConnectionTable::Locked locked(table_);
            locked.entry(slot).address1 = 1;  // an IPX network number
        }
        ResolveConnection(table_, slot, true, nullptr, nullptr);
        const ConnectionEntry e = Read(slot);
        EXPECT_EQ(e.id1, c.id1);
        EXPECT_EQ(e.id2, c.id2);
        EXPECT_EQ(lookups_, c.lookups);
    }
}

TEST_F(ResolveConnectionTest, KeepsTheIdsWithoutAHandOverAndUsesTheCacheGiven) {
    int32_t slot = Entry(4, 80, 0, "", Site(5), Machine(9));
    ResolveConnection(table_, slot, false, nullptr, nullptr);
    EXPECT_EQ(Read(slot).id1, Site(5));
    EXPECT_EQ(Read(slot).id2, Machine(9));
    EXPECT_TRUE(lookups_.empty());

    PreloadCache cache;
    ASSERT_TRUE(cache.connection_table().Init(4));
    {
        ConnectionTable::Locked locked(cache.connection_table());
        ConnectionKey key{};
        key.kind = 4;
        slot = locked.Insert(key);
    }
    ResolveConnection(cache.connection_table(), slot, true, nullptr, &cache);
    ConnectionTable::Locked locked(cache.connection_table());
    EXPECT_EQ(locked.entry(slot).id1, kCache);
    EXPECT_EQ(locked.entry(slot).id2, kCache);
}

TEST_F(ResolveConnectionTest, SetsTheFlagBitsTheVerdictAndTheTimes) {
    AddRule(Info(false, kRuleCategory, 9), {kAnn}, "", "No games");  // 1
    AddRule(Info(false, kRuleKeyword), {kAnn}, "poker");               // 2
    RuleInfo allow_port = Info(true, kRuleAnySite);
    allow_port.port = 443;
    AddRule(allow_port, {kAnn});                                       // 0
    UpdateRuleMasks();
    ASSERT_EQ(GetTimeRuleMask(), 0b111u);
    ASSERT_EQ(GetUrlRuleMask(), 0b100u);

    struct Case {
        const char* what;
        uint32_t category;  // of the remote end
        uint16_t port;
        uint16_t subtype;
        const char* url;
        uint32_t flags_before;
        bool blocked;
        uint32_t rule_index;
        uint32_t rule_mask;
    };
    const Case cases[] = {
        {"blocked by category", 9, 80, 0, nullptr, flag::kNoticeSent, true, 1, 0b011},
        {"the keyword rule decides after a block", 9, 80, 0, "/Poker%20room", 0, true, 2, 0b011},
        {"allowed: the keywords are not asked", 9, 443, 0, "/poker", flag::kBlocked, false, 0,
         0b011},
        {"the subtype is the port", 9, 80, 443, "/poker", flag::kBlocked, false, 0, 0b011},
        {"a URL under a keyword rule", 0, 80, 0, "/POKER", 0, true, 2, 0b001},
        {"no rule", 0, 80, 0, "/chess", flag::kBlocked | flag::kNoticeSent, false, 77, 0b001},
        {"no URL", 0, 80, 0, nullptr, flag::kBlocked, false, 77, 0b001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world_.categories[kNodeOfEnd2] = c.category;
        const int32_t slot = Entry(4, c.port, c.flags_before | flag::kWebHostName);
        {
            ConnectionTable::Locked locked(table_);
            locked.entry(slot).subtype = c.subtype;
            locked.entry(slot).flags &= ~flag::kWebHostName;  // no name: the node of end 2
        }
        ResolveConnection(table_, slot, true, c.url, nullptr);
        const ConnectionEntry e = Read(slot);
        EXPECT_EQ(e.id1, kAnn);
        EXPECT_EQ(e.id2, kNodeOfEnd2);
        EXPECT_EQ((e.flags & flag::kBlocked) != 0, c.blocked);
        EXPECT_EQ(e.flags & flag::kNoticeSent, 0u);
        EXPECT_NE(e.flags & flag::kToBeWritten, 0u);
        EXPECT_EQ(e.rule_index, c.rule_index);
        EXPECT_EQ(e.rule_mask, c.rule_mask);
        EXPECT_EQ(e.resolved_at, 1000000u - 1);
    }
}

TEST_F(ResolveConnectionTest, NothingIsEvaluatedWithoutATimeMask) {
    AddRule(Info(false, kRuleAnySite), {kAnn});
    const int32_t slot = Entry(4, 80, flag::kBlocked);
    ResolveConnection(table_, slot, true, "/x", nullptr);  // the masks were never built
    const ConnectionEntry e = Read(slot);
    EXPECT_EQ(e.flags & flag::kBlocked, 0u);
    EXPECT_EQ(e.rule_mask, 0u);
    EXPECT_EQ(e.rule_index, 77u);
}

}  // namespace
}  // namespace rules_test
