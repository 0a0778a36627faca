// LoadRules against settings files written from the stored form: the struct of [RuleInfo], the
// texts, the member sections.

#include <gtest/gtest.h>

#include <string>

#include "engine/rules/rule_table.h"
#include "platform/profile/profile_struct.h"
#include "tests/engine/rules/rules_fixture.h"

namespace rules_test {
namespace {

using namespace engine;

std::string Struct(const RuleInfo& info) { return platform::profile::EncodeStruct(info.ToBytes()); }

class RuleLoading : public RulesTest {};

TEST_F(RuleLoading, LoadsTheRulesOfASettingsFile) {
    world_.aliases[12] = 3;
    RuleInfo allow_all = Info(true, kRuleAnySite);
    RuleInfo pattern = Info(false, kRuleSitePattern);
    pattern.port = 80;
    RuleInfo category = Info(false, kRuleCategory, 12);
    RuleInfo keyword = Info(false, kRuleKeyword);
    machine_root_.WriteSettings(
        "[RuleInfo]\n"
        "0=" + Struct(allow_all) + "\n"
        "1=" + Struct(pattern) + "\n"
        "2=" + Struct(category) + "\n"
        "3=" + Struct(keyword) + "\n"
        "[RuleText]\n"
        "1=*.Example.COM\n"
        "3=Casino\n"
        "[RuleMessage]\n"
        "1=HTTP://intranet/blocked.html\n"
        "2=No games, see http://intranet\n"
        "[Rules]\n"
        "0=Rule5\n"
        "1=Rule0\n"
        "2=Rule2\n"
        "[Rule5]\n"
        "UserCount=0\n"
        "[Rule0]\n"
        "UserCount=2\n"
        "0=3;65541;\n"
        "[Rule2]\n"
        "UserCount=5\n"
        "0=1;2;\n");

    ASSERT_TRUE(LoadRules());
    RuleTable& rules = Rules();
    ASSERT_EQ(rules.Count(), 4);
    EXPECT_EQ(rules.stored_count(), 4);

    const Rule* r0 = rules.Get(0);
    EXPECT_TRUE(r0->info.IsAllow());
    EXPECT_TRUE(r0->enabled) << "UserCount 0 is an empty list, not a missing one";
    EXPECT_TRUE(r0->members.empty());

    const Rule* r1 = rules.Get(1);
    EXPECT_EQ(r1->info.port, 80);
    EXPECT_EQ(r1->text, "*.example.com");
    EXPECT_EQ(r1->message,
              "<script language=\"javascript\">window.location.replace("
              "'HTTP://intranet/blocked.html');</script>");
    EXPECT_EQ(r1->members, (std::vector<uint32_t>{3, 65541}));
    EXPECT_TRUE(r1->enabled);

    const Rule* r2 = rules.Get(2);
    EXPECT_EQ(r2->info.ValueNumber(), 3u) << "the category alias is resolved";
    EXPECT_EQ(r2->message, "No games, see http://intranet");
    EXPECT_EQ(r2->members, (std::vector<uint32_t>{1, 2})) << "the count is what the keys held";

    const Rule* r3 = rules.Get(3);
    EXPECT_EQ(r3->text, "casino");
    EXPECT_FALSE(r3->enabled) << "no [Rules] entry: no member list";
    EXPECT_TRUE(r3->message.empty());

    EXPECT_TRUE(IsRuleEnabled(1));
    EXPECT_FALSE(IsRuleEnabled(3));
    EXPECT_FALSE(IsRuleEnabled(4));
    EXPECT_EQ(GetRuleMessage(2), "No games, see http://intranet");
    EXPECT_EQ(GetRuleMessage(3), "") << "a disabled rule shows no message";
}

TEST_F(RuleLoading, AllowRulesGoAheadOfBlockRules) {
    machine_root_.WriteSettings("[RuleInfo]\n0=" + Struct(Info(false, kRuleAnySite)) +
                                "\n1=" + Struct(Info(true, kRuleAnySite)) + "\n");
    ASSERT_TRUE(LoadRules());
    ASSERT_EQ(Rules().Count(), 2);
    EXPECT_TRUE(Rules().Get(0)->info.IsAllow());
    EXPECT_FALSE(Rules().Get(1)->info.IsAllow());
}

TEST_F(RuleLoading, StopsAtTheFirstEntryThatDoesNotReadBack) {
    std::string bad = Struct(Info(false, kRuleAnySite));
    bad[bad.size() - 1] = bad[bad.size() - 1] == '0' ? '1' : '0';  // wrong checksum
    machine_root_.WriteSettings("[RuleInfo]\n0=" + Struct(Info(false, kRuleAnySite)) +
                                "\n1=" + bad + "\n2=" + Struct(Info(false, kRuleAnySite)) +
                                "\n3=00FF\n");
    ASSERT_TRUE(LoadRules());
    EXPECT_EQ(Rules().Count(), 1);
    EXPECT_EQ(Rules().stored_count(), 1);
}

TEST_F(RuleLoading, TakesAtMost32Rules) {
    std::string text = "[RuleInfo]\n";
    for (int n = 0; n < 33; ++n) {
        RuleInfo info = Info(false, kRuleAnySite);
        info.port = static_cast<uint16_t>(n + 1);
        text += std::to_string(n) + "=" + Struct(info) + "\n";
    }
    machine_root_.WriteSettings(text);
    ASSERT_TRUE(LoadRules());
    ASSERT_EQ(Rules().Count(), 32);
    EXPECT_EQ(Rules().Get(31)->info.port, 32);
    EXPECT_EQ(Rules().stored_count(), 32);
}

TEST_F(RuleLoading, MemberValuesAboveBit31ReadBackAsWritten) {
    machine_root_.WriteSettings("[RuleInfo]\n0=" + Struct(Info(false, kRuleAnySite)) +
                                "\n[Rules]\n0=Rule0\n[Rule0]\nUserCount=3\n"
                                "0=2147483653;-2;7\n");
    ASSERT_TRUE(LoadRules());
    EXPECT_EQ(Rules().Get(0)->members,
              (std::vector<uint32_t>{0x80000005u, 0xFFFFFFFEu, 7}));
}

TEST_F(RuleLoading, AnEmptyFileGivesAnEmptyTable) {
    ASSERT_TRUE(LoadRules());
    EXPECT_EQ(Rules().Count(), 0);
}

}  // namespace
}  // namespace rules_test
