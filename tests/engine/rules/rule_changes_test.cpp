// Adding, changing and deleting rules keeps the table in memory and the settings file in step,
// under the same indexes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rules/rule_masks.h"
#include "engine/rules/rule_table.h"
#include "platform/profile/profile.h"
#include "tests/engine/rules/rules_fixture.h"

namespace rules_test {
namespace {

using namespace engine;

class RuleChanges : public RulesTest {
  protected:
    platform::profile::Profile Settings() const { return machine_root_.Settings(); }

    std::string MemberSection(int index) const {
        return Settings().GetString("Rules", std::to_string(index));
    }

    // A fresh table loaded from the file holds what the engine's table holds.
    void ExpectStoredAsInMemory() {
        RuleTable stored;
        ASSERT_TRUE(stored.Load());
        ASSERT_EQ(stored.Count(), Rules().Count());
        EXPECT_EQ(Rules().stored_count(), Rules().Count());
        EXPECT_FALSE(Settings().GetString("RuleInfo", std::to_string(Rules().Count()), "none") !=
                     "none")
            << "no entry beyond the last rule";
        for (int i = 0; i < Rules().Count(); ++i) {
            const Rule& a = *Rules().Get(i);
            const Rule& b = *stored.Get(i);
            EXPECT_EQ(a.info.ToBytes(), b.info.ToBytes()) << "rule " << i;
            EXPECT_EQ(a.message, b.message) << "rule " << i;
            EXPECT_EQ(a.text, b.text) << "rule " << i;
            EXPECT_EQ(a.enabled, b.enabled) << "rule " << i;
            if (a.enabled) {
                EXPECT_EQ(a.members, b.members) << "rule " << i;
            }
        }
    }

    RuleInfo Named(bool allow, const char* name) {
        RuleInfo info = Info(allow, kRuleAnySite);
        for (size_t i = 0; name[i] != 0; ++i) info.name[i] = name[i];
        return info;
    }

    static int SetRule(int index, const RuleRecord& record) { return Rules().Set(index, &record); }

    std::string NameOf(int index) { return std::string(Rules().Get(index)->info.name.data()); }
};

TEST_F(RuleChanges, AddedRulesGoToTheEndOfTheirGroupDisabledUntilTheirListIsSet) {
    EXPECT_EQ(Rules().Add(RuleRecord{Named(false, "b1"), "", ""}), 0);
    EXPECT_EQ(Rules().Add(RuleRecord{Named(false, "b2"), "", ""}), 1);
    EXPECT_EQ(Rules().Add(RuleRecord{Named(true, "a1"), "", ""}), 0);
    EXPECT_EQ(Rules().Add(RuleRecord{Named(true, "a2"), "", ""}), 1);
    EXPECT_EQ(NameOf(2), "b1");
    EXPECT_EQ(NameOf(3), "b2");
    EXPECT_FALSE(IsRuleEnabled(1));
    EXPECT_EQ(Settings().GetInt(MemberSection(1), "UserCount", 99), -1);

    const uint32_t members[] = {Machine(4, 2), 0x7FFF0001u, Machine(3)};
    EXPECT_TRUE(Rules().SetUserList(1, members, 3));
    EXPECT_TRUE(IsRuleEnabled(1));
    EXPECT_EQ(Rules().Get(1)->members,
              (std::vector<uint32_t>{0x7FFF0001u, Machine(3), Machine(4, 2)}))
        << "groups first, then machines by number";
    ExpectStoredAsInMemory();
}

TEST_F(RuleChanges, DeletingRule0Of3RenumbersTheOthersAndTheirSectionsKeepTheirNames) {
    AddRule(Named(false, "r0"), {Machine(1)});
    AddRule(Named(false, "r1"), {Machine(2)});
    AddRule(Named(false, "r2"), {Machine(3)}, "", "third");
    ASSERT_EQ(MemberSection(0), "Rule0");
    ASSERT_EQ(MemberSection(1), "Rule1");
    ASSERT_EQ(MemberSection(2), "Rule2");

    EXPECT_TRUE(Rules().Delete(0));
    ASSERT_EQ(Rules().Count(), 2);
    EXPECT_EQ(NameOf(0), "r1");
    EXPECT_EQ(NameOf(1), "r2");
    EXPECT_EQ(MemberSection(0), "Rule1");
    EXPECT_EQ(MemberSection(1), "Rule2");
    EXPECT_EQ(MemberSection(2), "");
    EXPECT_EQ(Settings().GetString("RuleMessage", "1"), "third");
    EXPECT_EQ(Settings().GetString("RuleMessage", "2", "none"), "none");
    EXPECT_EQ(Settings().GetInt("Rule0", "UserCount", 99), 99) << "its section is gone";
    ExpectStoredAsInMemory();

    // The freed name is the smallest free one again.
    EXPECT_EQ(AddRule(Named(false, "r3"), {Machine(4)}), 2);
    EXPECT_EQ(MemberSection(2), "Rule0");
    ExpectStoredAsInMemory();

    EXPECT_FALSE(Rules().Delete(3));
    EXPECT_FALSE(Rules().Delete(-1));
}

TEST_F(RuleChanges, AnAllowRuleAddedAheadMovesTheStoredEntriesUp) {
    AddRule(Named(false, "b0"), {Machine(1)}, "", "m0");
    AddRule(Named(false, "b1"), {Machine(2)});
    EXPECT_EQ(AddRule(Named(true, "a0"), {Machine(3)}), 0);
    EXPECT_EQ(MemberSection(0), "Rule2");
    EXPECT_EQ(MemberSection(1), "Rule0");
    EXPECT_EQ(MemberSection(2), "Rule1");
    EXPECT_EQ(Settings().GetString("RuleMessage", "1"), "m0");
    EXPECT_EQ(Settings().GetString("RuleMessage", "2", "none"), "none");
    ExpectStoredAsInMemory();
}

TEST_F(RuleChanges, MembersAreWrittenTwentyToAKey) {
    std::vector<uint32_t> members;
    for (uint32_t m = 1; m <= 44; ++m) members.push_back(Machine(m));
    members.push_back(0x80000005u);  // a value with bit 31 set, sorted by its low 16 bits
    RuleInfo info = Info(false, kRuleAnySite);
    info.range = 1;  // kept in the given order
    AddRule(info, members);
    EXPECT_EQ(Settings().GetSection(MemberSection(0)),
              (std::vector<std::string>{
                  "UserCount=45",
                  "0=1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;",
                  "1=21;22;23;24;25;26;27;28;29;30;31;32;33;34;35;36;37;38;39;40;",
                  "2=41;42;43;44;2147483653;",
              }));

    // A shorter list leaves no key of the longer one behind.
    const uint32_t two[] = {9, 8};
    EXPECT_TRUE(Rules().SetUserList(0, two, 2));
    EXPECT_EQ(Settings().GetSection(MemberSection(0)),
              (std::vector<std::string>{"UserCount=2", "0=9;8;"}));
}

TEST_F(RuleChanges, TheRecordIsStoredAsAStructWithItsTextBeside) {
    RuleInfo info = Info(false, kRuleKeyword);
    info.value = {0xDE, 0xAD, 0xBE, 0xEF};  // the sender's pointer: means nothing here
    info.reserved = {0x01, 0x00};           // the console's mark is carried
    Rules().Add(RuleRecord{info, "", "CaSiNo"});

    std::array<uint8_t, kRuleInfoSize> expected = info.ToBytes();
    expected[18] = expected[19] = expected[20] = expected[21] = 0;
    std::string text;
    unsigned sum = 0;
    for (uint8_t b : expected) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", b);
        text += hex;
        sum += b;
    }
    char checksum[3];
    std::snprintf(checksum, sizeof checksum, "%02X", sum & 0xFF);
    text += checksum;
    EXPECT_EQ(Settings().GetString("RuleInfo", "0"), text);
    EXPECT_EQ(Settings().GetString("RuleText", "0"), "casino");
    EXPECT_EQ(Rules().Get(0)->text, "casino");
    EXPECT_EQ(Rules().Get(0)->info.reserved[0], 0x01);
}

TEST_F(RuleChanges, ARuleStoredWithoutAMessageHasNoMessageKey) {
    AddRule(Info(false, kRuleAnySite), {Machine(1)}, "", "Go away");
    EXPECT_EQ(Settings().GetString("RuleMessage", "0"), "Go away");
    RuleInfo info = Info(false, kRuleAnySite);
    EXPECT_EQ(SetRule(0, RuleRecord{info, "", ""}), 0);
    EXPECT_EQ(Settings().GetString("RuleMessage", "0", "none"), "none");
    EXPECT_EQ(Rules().Get(0)->message, "");
}

TEST_F(RuleChanges, SetReplacesTheRecordMessageAndTextInPlace) {
    AddRule(Info(false, kRuleSitePattern), {Machine(1)}, "*.old.com", "old");
    world_.aliases[20] = 4;
    const RuleRecord record{Info(false, kRuleCategory, 20), "new", "ignored"};
    EXPECT_EQ(Rules().Set(0, &record), 0);
    const Rule& rule = *Rules().Get(0);
    EXPECT_EQ(rule.info.type, kRuleCategory);
    EXPECT_EQ(rule.info.ValueNumber(), 4u);
    EXPECT_EQ(rule.message, "new");
    EXPECT_EQ(rule.text, "");
    EXPECT_EQ(rule.members, (std::vector<uint32_t>{Machine(1)}));
    EXPECT_TRUE(rule.enabled);
    ExpectStoredAsInMemory();

    EXPECT_EQ(Rules().Set(1, &record), -1);
    EXPECT_EQ(Rules().Set(0, nullptr), -1);
}

TEST_F(RuleChanges, ChangingTheExclusiveFlagKeepsTheCoveredMachines) {
    world_.machines = {Machine(1, 11), Machine(2, 12), Machine(3, 13), Machine(4, 14)};
    world_.groups[4] = 0x7FFF0001;
    AddRule(Info(false, kRuleAnySite), {Machine(2, 12), 0x7FFF0001u});
    const auto covered = [] {
        std::vector<bool> result;
        for (uint32_t m = 1; m <= 4; ++m) result.push_back(GetRuleMaskForID(Machine(m, 10 + m)) != 0);
        return result;
    };
    const std::vector<bool> before = covered();
    EXPECT_EQ(before, (std::vector<bool>{false, true, false, true}));

    RuleInfo exclusive = Info(false, kRuleAnySite);
    exclusive.exclusive = 1;
    EXPECT_EQ(SetRule(0, RuleRecord{exclusive, "", ""}), 0);
    EXPECT_EQ(Rules().Get(0)->members,
              (std::vector<uint32_t>{0x7FFF0001u, Machine(1, 11), Machine(3, 13), Machine(4, 14)}));
    EXPECT_EQ(covered(), before);
    ExpectStoredAsInMemory();

    EXPECT_EQ(SetRule(0, RuleRecord{Info(false, kRuleAnySite), "", ""}), 0);
    EXPECT_EQ(covered(), before);
}

TEST_F(RuleChanges, ChangingTheAllowFlagMovesTheRuleToTheEndOfItsNewGroupDisabled) {
    AddRule(Named(true, "a0"), {Machine(1)});
    AddRule(Named(false, "b0"), {Machine(2)});
    AddRule(Named(false, "b1"), {Machine(3)});

    EXPECT_EQ(SetRule(1, RuleRecord{Named(true, "b0"), "", ""}), 1);
    EXPECT_EQ(NameOf(0), "a0");
    EXPECT_EQ(NameOf(1), "b0");
    EXPECT_TRUE(Rules().Get(1)->info.IsAllow());
    EXPECT_FALSE(IsRuleEnabled(1));
    EXPECT_TRUE(Rules().Get(1)->members.empty());
    ExpectStoredAsInMemory();

    EXPECT_EQ(SetRule(0, RuleRecord{Named(false, "a0"), "", ""}), 2);
    EXPECT_EQ(NameOf(0), "b0");
    EXPECT_EQ(NameOf(1), "b1");
    EXPECT_EQ(NameOf(2), "a0");
    EXPECT_FALSE(IsRuleEnabled(2));
    EXPECT_TRUE(IsRuleEnabled(1));
    ExpectStoredAsInMemory();
}

TEST_F(RuleChanges, AnExclusiveRuleStartsWithEveryKnownMachine) {
    world_.machines = {Machine(1, 5), Machine(2, 6)};
    RuleInfo info = Info(false, kRuleAnySite);
    info.exclusive = 1;
    EXPECT_EQ(Rules().Add(RuleRecord{info, "", ""}), 0);
    EXPECT_EQ(Rules().Get(0)->members, (std::vector<uint32_t>{Machine(1, 5), Machine(2, 6)}));
    EXPECT_FALSE(IsRuleEnabled(0));
}

TEST_F(RuleChanges, A31stRuleIsRefusedWithMessage29) {
    for (int i = 0; i < 30; ++i) ASSERT_EQ(Rules().Add(RuleRecord{Info(false, kRuleAnySite), "", ""}), i);
    EXPECT_TRUE(world_.warnings.empty());
    const std::string before = SettingsText();
    EXPECT_EQ(Rules().Add(RuleRecord{Info(true, kRuleAnySite), "", ""}), -1);
    EXPECT_EQ(world_.warnings, (std::vector<unsigned>{29}));
    EXPECT_EQ(Rules().Count(), 30);
    EXPECT_EQ(SettingsText(), before);
}

TEST_F(RuleChanges, UserListsByIndex) {
    AddRule(Info(false, kRuleAnySite), {Machine(3), Machine(1), Machine(2)});
    EXPECT_EQ(Rules().GetUserList(0, nullptr, 0), 3);
    uint32_t two[2] = {0, 0};
    EXPECT_EQ(Rules().GetUserList(0, two, 2), 3);
    EXPECT_EQ(two[0], Machine(1));
    EXPECT_EQ(two[1], Machine(2));
    EXPECT_EQ(Rules().GetUserList(1, two, 2), 0);
    EXPECT_FALSE(Rules().SetUserList(1, two, 2));
    EXPECT_FALSE(Rules().SetUserList(0, nullptr, 2));
    EXPECT_TRUE(Rules().SetUserList(0, nullptr, 0));
    EXPECT_TRUE(IsRuleEnabled(0));
    EXPECT_EQ(Rules().GetUserList(0, two, 2), 0);
}

}  // namespace
}  // namespace rules_test
