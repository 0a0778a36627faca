// EvaluateRules and EvaluateUrlRules over a small network: which rule decides a connection.

#include "engine/rules/rule_evaluation.h"

#include <gtest/gtest.h>

#include "engine/categories/category_table.h"
#include "engine/rules/rule_masks.h"
#include "engine/rules/rule_matching.h"
#include "engine/rules/rule_table.h"
#include "tests/engine/rules/rules_fixture.h"
#include "tests/support/temp_dir.h"

namespace rules_test {
namespace {

using namespace engine;

constexpr uint16_t kTcp = 4;
constexpr uint16_t kUdp = 5;
constexpr uint32_t kAll = 0xFFFFFFFF;
constexpr uint32_t kSales = 0x7FFF0001;

// Machines 1-3, 6 and 7; machines 2 and 6 in the group Sales, machine 3 filtered out of reports.
const uint32_t kAnn = Machine(1, 21);
const uint32_t kBob = Machine(2, 22);
const uint32_t kFiltered = Machine(3, 23);
const uint32_t kCarl = Machine(6, 26);
const uint32_t kDan = Machine(7, 27);
const uint32_t kShop = Site(1);
const uint32_t kNews = Site(2);
const uint32_t kCasino = Site(3);

class RuleEvaluation : public RulesTest {
  public:
    struct Verdict {
        int result;
        uint32_t index;
        bool operator==(const Verdict&) const = default;
    };

  protected:
    void SetUp() override {
        RulesTest::SetUp();
        world_.addresses[kAnn & 0xFFFF] = Ip(10, 0, 0, 1);
        world_.addresses[kBob & 0xFFFF] = Ip(10, 0, 0, 2);
        world_.addresses[kFiltered & 0xFFFF] = Ip(10, 0, 0, 3);
        world_.addresses[kCarl & 0xFFFF] = Ip(10, 0, 1, 2);
        world_.addresses[kDan & 0xFFFF] = Ip(10, 0, 0, 255);
        world_.groups[2] = kSales;
        world_.groups[6] = kSales;
        world_.groups[3] = kNodeFilterGroup;
        world_.names[kShop] = "www.shop.com";
        world_.names[kNews] = "news.example.net";
        world_.names[kCasino] = "www.Casino.example";
        world_.categories[kShop] = 4;
        world_.categories[kNews] = 0x80000000u;
        world_.categories[kCasino] = 9;
    }

    static Verdict Evaluate(uint32_t source, uint32_t destination, uint16_t port = 80,
                            uint32_t flags = 0, uint16_t type = kTcp, uint32_t mask = kAll) {
        uint32_t index = 99;
        const int result = EvaluateRules(source, destination, type, port, flags, mask, &index);
        return {result, index};
    }

    static Verdict EvaluateUrl(uint32_t source, uint32_t destination, const char* url,
                               uint32_t mask = kAll) {
        uint32_t index = 99;
        const int result = EvaluateUrlRules(source, destination, url, &index, mask);
        return {result, index};
    }
};

std::ostream& operator<<(std::ostream& os, const RuleEvaluation::Verdict& v) {
    return os << "{" << v.result << ", rule " << v.index << "}";
}

const RuleEvaluation::Verdict kNone{1, 99};

TEST_F(RuleEvaluation, AllowRulesComeFirstAndTheFirstMatchDecides) {
    AddRule(Info(false, kRuleAnySite), {kAnn});                       // 1: block Ann everywhere
    AddRule(Info(true, kRuleSitePattern), {kAnn}, "www.shop.com");  // 0: but allow the shop
    AddRule(Info(false, kRuleAnySite), {kAnn, kBob});                 // 2: never reached for Ann
    EXPECT_EQ(Evaluate(kAnn, kShop), (Verdict{0, 0}));
    EXPECT_EQ(Evaluate(kShop, kAnn), (Verdict{0, 0})) << "either end may be the local one";
    EXPECT_EQ(Evaluate(kAnn, kNews), (Verdict{2, 1}));
    EXPECT_EQ(Evaluate(kBob, kNews), (Verdict{2, 2}));
    EXPECT_EQ(Evaluate(kCarl, kNews), kNone);
    // Only the rules of the mask are tried.
    EXPECT_EQ(Evaluate(kAnn, kNews, 80, 0, kTcp, 0b100), (Verdict{2, 2}));
    EXPECT_EQ(Evaluate(kAnn, kShop, 80, 0, kTcp, 0b110), (Verdict{2, 1}));
    EXPECT_EQ(Evaluate(kAnn, kShop, 80, 0, kTcp, 0), kNone);
}

TEST_F(RuleEvaluation, PortsAndTheNamedConnectionPorts) {
    RuleInfo web = Info(false, kRuleAnySite);
    web.port = 80;
    RuleInfo news = Info(false, kRuleAnySite);
    news.port = 119;
    AddRule(web, {kAnn});
    AddRule(news, {kAnn});
    struct Case {
        uint16_t port;
        uint32_t flags;
        Verdict verdict;
    };
    const Case cases[] = {
        {80, 0, {2, 0}},
        {119, 0, {2, 1}},
        {21, 0, kNone},
        {8080, 0x20 | 0x02, {2, 0}},         // a web host on another port counts as 80
        {8080, 0x20 | 0x01, {2, 1}},         // a news group as 119
        {80, 0x20 | 0x01 | 0x02, {2, 1}},    // news wins
        {8080, 0x02, kNone},                 // without bit 0x20 the port stands
        {21, 0x20, kNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Evaluate(kAnn, kShop, c.port, c.flags), c.verdict)
            << "port " << c.port << " flags " << std::hex << c.flags;
    }
}

TEST_F(RuleEvaluation, OnlyTcpAndUdpBetweenALocalAndARemoteEnd) {
    AddRule(Info(false, kRuleAnySite), {kAnn, kBob});
    EXPECT_EQ(Evaluate(kAnn, kShop, 53, 0, kUdp), (Verdict{2, 0}));
    struct Case {
        uint32_t source, destination;
        uint16_t type;
    };
    const Case cases[] = {
        {kAnn, kBob, kTcp},     // local to local
        {kShop, kNews, kTcp},   // remote to remote
        {0, kShop, kTcp},       // no local node
        {kAnn, kShop, 8},       // ICMP
        {kAnn, kShop, 2},
        {kAnn, kShop, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Evaluate(c.source, c.destination, 80, 0, c.type), kNone)
            << std::hex << c.source << " " << c.destination << " type " << c.type;
    }
}

TEST_F(RuleEvaluation, ExclusiveListsGroupsAndTheNodeFilter) {
    RuleInfo except = Info(false, kRuleAnySite);
    except.exclusive = 1;
    AddRule(Info(false, kRuleCategory, 9), {kSales});                     // 0: Sales, casinos
    AddRule(except, {Machine(1, 99), kDan});                              // 1: all but Ann, Dan
    RuleInfo range = Info(false, kRuleAnySite);
    range.range = 1;
    range.port = 25;
    AddRule(range, {Ip(10, 0, 0, 250), Ip(10, 0, 1, 5), Ip(10, 0, 0, 3), Ip(10, 0, 0, 3)});

    EXPECT_EQ(Evaluate(kBob, kCasino), (Verdict{2, 0}));
    EXPECT_EQ(Evaluate(kCarl, kCasino), (Verdict{2, 0}));
    EXPECT_EQ(Evaluate(kAnn, kCasino), kNone) << "Ann is the exception";
    EXPECT_EQ(Evaluate(kBob, kShop), (Verdict{2, 1}));
    EXPECT_EQ(Evaluate(Machine(8), kShop), (Verdict{2, 1})) << "a machine nobody listed";
    EXPECT_EQ(Evaluate(kFiltered, kShop), kNone) << "no member list covers the node filter";
    EXPECT_EQ(Evaluate(kFiltered, kShop, 25), (Verdict{2, 2})) << "a range still does";
    EXPECT_EQ(Evaluate(kCarl, kShop, 25), (Verdict{2, 1}));
    EXPECT_EQ(Evaluate(kDan, kShop, 25), (Verdict{2, 2})) << "10.0.0.255 lies in the range";
    EXPECT_EQ(Evaluate(kDan, kShop, 80), kNone);
    EXPECT_EQ(Evaluate(kAnn, kShop, 25), kNone) << "10.0.0.1 lies outside";
}

TEST_F(RuleEvaluation, EmptyListsAndDisabledRules) {
    AddRule(Info(false, kRuleAnySite), {});  // enabled, covers nobody
    RuleInfo everybody = Info(false, kRuleAnySite);
    everybody.exclusive = 1;
    everybody.port = 21;
    AddRule(everybody, {});  // covers everybody but the node filter
    Rules().Add(RuleRecord{Info(false, kRuleAnySite), "", ""});  // disabled
    EXPECT_EQ(Evaluate(kAnn, kShop), kNone);
    EXPECT_EQ(Evaluate(kAnn, kShop, 21), (Verdict{2, 1}));
    EXPECT_EQ(Evaluate(kFiltered, kShop, 21), kNone);
}

TEST_F(RuleEvaluation, CategoryRulesWithUnratedSites) {
    AddRule(Info(false, kRuleCategory, 5), {kAnn});
    EXPECT_EQ(Evaluate(kAnn, kNews, 80), kNone);
    // With port 0 a rule of any category covers a site whose category is negative.
    EXPECT_EQ(Evaluate(kAnn, kNews, 0), (Verdict{2, 0}));
}

TEST_F(RuleEvaluation, KeywordRulesMatchTheSiteNameOrTheDecodedUrl) {
    RuleInfo keyword = Info(false, kRuleKeyword);
    keyword.port = 21;  // keyword rules ignore the port
    AddRule(Info(true, kRuleKeyword), {kBob}, "Shop");  // 0
    AddRule(keyword, {kAnn, kBob}, "casino");           // 1
    AddRule(Info(false, kRuleAnySite), {kAnn});         // 2: no keyword rule
    EXPECT_EQ(EvaluateUrl(kAnn, kShop, "/index.html"), kNone);
    EXPECT_EQ(EvaluateUrl(kAnn, kShop, "/games/CASINO.html"), (Verdict{2, 1}));
    EXPECT_EQ(EvaluateUrl(kAnn, kShop, "/games/cas%69no"), (Verdict{2, 1}));
    EXPECT_EQ(EvaluateUrl(kAnn, kCasino, "/"), (Verdict{2, 1})) << "in the site's name";
    EXPECT_EQ(EvaluateUrl(kCasino, kAnn, "/"), (Verdict{2, 1}));
    EXPECT_EQ(EvaluateUrl(kBob, kShop, "/casino"), (Verdict{0, 0}));
    EXPECT_EQ(EvaluateUrl(kCarl, kShop, "/casino"), kNone);
    EXPECT_EQ(EvaluateUrl(kAnn, kBob, "/casino"), kNone) << "local to local";
    EXPECT_EQ(EvaluateUrl(kAnn, kShop, "/casino", 0b001), kNone);
}

TEST_F(RuleEvaluation, RuleMasksPerEnd) {
    RuleInfo except = Info(false, kRuleAnySite);
    except.exclusive = 1;
    RuleInfo range = Info(false, kRuleAnySite);
    range.range = 1;
    AddRule(Info(false, kRuleSitePattern), {kAnn}, "*.net");           // 0
    AddRule(Info(false, kRuleCategory, 4), {kSales});                  // 1
    AddRule(except, {kBob});                                           // 2
    AddRule(range, {Ip(10, 0, 0, 3), Ip(10, 0, 0, 3)});                // 3
    AddRule(Info(false, kRuleKeyword), {kAnn}, "casino");              // 4
    Rules().Add(RuleRecord{Info(false, kRuleAnySite), "", ""});        // 5: disabled
    EXPECT_EQ(GetRuleMaskForID(kAnn), 0b010101u);
    EXPECT_EQ(GetRuleMaskForID(kBob), 0b000010u);
    EXPECT_EQ(GetRuleMaskForID(kCarl), 0b000110u);
    EXPECT_EQ(GetRuleMaskForID(kFiltered), 0b001000u);
    EXPECT_EQ(GetRuleMaskForID(kShop), 0b001110u);
    EXPECT_EQ(GetRuleMaskForID(kNews), 0b001111u);  // port 0: a negative category is covered
    EXPECT_EQ(GetRuleMaskForID(kCasino), 0b001100u);
}

TEST_F(RuleEvaluation, UserGroupsComeFromTheSettingsFile) {
    test_support::ScopedCurrentDirectory in_program_dir(machine_root_.ProgramDir());
    RuleCallsSeam().SettingsFile = DefaultRuleCalls().SettingsFile;
    RuleCallsSeam().FindUserGroup = DefaultRuleCalls().FindUserGroup;
    machine_root_.WriteSettings(
        "[UserGroups]\n7fff0001=\n"
        "[UserGroup7fff0001]\nName=Sales\nnUsers=2\nUsers=2,6,\n");
    AddRule(Info(false, kRuleAnySite), {kSales});
    EXPECT_EQ(Evaluate(kBob, kShop), (Verdict{2, 0}));
    EXPECT_EQ(Evaluate(kCarl, kShop), (Verdict{2, 0}));
    EXPECT_EQ(Evaluate(kAnn, kShop), kNone);
    EXPECT_EQ(GetRuleMaskForID(kBob), 1u);
}

TEST_F(RuleEvaluation, CategoriesComeFromTheEngineCategoryTable) {
    machine_root_.WriteSettings(
        "[Categories]\r\n4=Shopping\r\n9=Gambling\r\n12=#9\r\n"
        "[Ratings]\r\nDefault=0000200002\r\n");
    ASSERT_TRUE(EngineCategoryTable().Load(machine_root_.SettingsFile()));
    RuleCallsSeam().ResolveCategory = DefaultRuleCalls().ResolveCategory;
    RuleCallsSeam().GetCategoryRating = DefaultRuleCalls().GetCategoryRating;

    // A rule on an alias is kept, and matches, as the category the alias stands for.
    const int by_alias = AddRule(Info(false, kRuleCategory, 12), {kAnn});
    EXPECT_EQ(GetRuleUnlocked(by_alias)->info.ValueNumber(), 9u);
    EXPECT_EQ(Evaluate(kAnn, kCasino), (Verdict{2, 0}));
    EXPECT_EQ(Evaluate(kAnn, kShop), kNone);

    // Level 2 ("Unproductive") is that of categories 4 and 9; an unrated site has none.
    AddRule(Info(false, kRuleRatingLevel, 2), {kBob});
    EXPECT_EQ(Evaluate(kBob, kShop), (Verdict{2, 1}));
    EXPECT_EQ(Evaluate(kBob, kCasino), (Verdict{2, 1}));
    EXPECT_EQ(Evaluate(kBob, kNews), kNone);
}

}  // namespace
}  // namespace rules_test
