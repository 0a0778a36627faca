// Site-name patterns, the keyword decoding of URLs, member lists and address ranges.

#include "engine/rules/rule_matching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "tests/engine/rules/rules_fixture.h"

namespace rules_test {
namespace {

using namespace engine;

TEST(MatchWildcard, Table) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"www.example.com", "www.example.com", true},
        {"www.example.com", "www.example.co", false},   // the name must end with the pattern
        {"www.example.co", "www.example.com", false},
        {"www.example.com", "example.com", false},      // no "*": from the first character
        {"www.example.com", "*example.com", true},
        {"www.example.com", "*.com", true},
        {"mail.example.net", "*.net", true},
        {"example.net", "*.net", true},
        {"example.network", "*.net", false},
        {"net", "*.net", false},
        {"anything", "*", true},
        {"", "*", true},                                // even the empty name
        {"", "", true},
        {"a", "", false},
        {"www.example.com", "www.*", true},
        {"www.example.com", "www.*.org", true},         // after an inner "*" nothing is compared
        {"ftp.example.com", "www.*.com", false},
        {"www.example.com", "*example*zzz", true},
        {"www.example.com", "*zzz*", false},
        {"WWW.example.com", "www.example.com", false},  // compared as it stands
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchWildcard(c.name, c.pattern), c.match)
            << "\"" << c.name << "\" against \"" << c.pattern << "\"";
    }
}

TEST(DecodeUrlForKeywords, Table) {
    struct Case {
        const char* url;
        std::string decoded;
    };
    const Case cases[] = {
        {"/a/b.html", "/a/b.html"},
        {"/CASINO/Index.HTML", "/casino/index.html"},
        {"/www%2Ecasino%2ecom", "/www.casino.com"},
        {"/%43asino", "/casino"},                // decoded, then lower-cased
        {"/100%", "/100%"},                      // no digits after it
        {"/%4", "/%4"},
        {"/%zz%4g", "/%zz%4g"},
        {"/a%00b", std::string("/a\0b", 4)},
        {"", ""},
    };
    std::string out = "left over";
    for (const Case& c : cases) {
        DecodeUrlForKeywords(c.url, out);
        EXPECT_EQ(out, c.decoded) << c.url;
    }
}

TEST(CompareRuleMembers, GroupsFirstThenMachinesByNumber) {
    EXPECT_TRUE(CompareRuleMembers(0x7FFF0001u, Machine(1)));
    EXPECT_FALSE(CompareRuleMembers(Machine(1), 0x7FFF0001u));
    EXPECT_TRUE(CompareRuleMembers(0x7FFF0001u, 0x7FFFFFFFu));
    EXPECT_TRUE(CompareRuleMembers(Machine(1, 9), Machine(2, 1)));
    // Two users of one machine are one entry to a search.
    EXPECT_FALSE(CompareRuleMembers(Machine(5, 1), Machine(5, 2)));
    EXPECT_FALSE(CompareRuleMembers(Machine(5, 2), Machine(5, 1)));
}

Rule ListRule(std::vector<uint32_t> members, bool exclusive = false) {
    Rule rule;
    rule.info.exclusive = exclusive ? 1 : 0;
    std::sort(members.begin(), members.end(), CompareRuleMembers);
    rule.members = std::move(members);
    rule.enabled = true;
    return rule;
}

TEST(MatchRuleUsers, PlainAndExclusiveLists) {
    constexpr uint32_t kGroup = 0x7FFF0003;
    const Rule plain = ListRule({Machine(5, 1), kGroup, Machine(9)});
    const Rule exclusive = ListRule({Machine(5, 1), kGroup, Machine(9)}, true);
    const Rule empty = ListRule({});
    const Rule empty_exclusive = ListRule({}, true);
    struct Case {
        uint32_t id;
        uint32_t group;
        bool plain, exclusive, empty, empty_exclusive;
    };
    const Case cases[] = {
        {Machine(5, 1), 0, true, false, false, true},
        {Machine(5, 2), 0, true, false, false, true},   // another user of a listed machine
        {Machine(9, 4), 0, true, false, false, true},
        {Machine(7), 0, false, true, false, true},      // not listed at all
        {Machine(7), kGroup, true, true, false, true},  // its group is listed
        {Machine(5, 1), kGroup, true, true, false, true},
        {Machine(7), 0x7FFF0004, false, true, false, true},
        // The node-filter group is never covered by a list, whatever the list says.
        {Machine(5, 1), kNodeFilterGroup, false, false, false, false},
        {Machine(7), kNodeFilterGroup, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id << " in " << c.group);
        EXPECT_EQ(MatchRuleUsers(plain, c.id, c.group, false), c.plain);
        EXPECT_EQ(MatchRuleUsers(exclusive, c.id, c.group, true), c.exclusive);
        EXPECT_EQ(MatchRuleUsers(empty, c.id, c.group, false), c.empty);
        EXPECT_EQ(MatchRuleUsers(empty_exclusive, c.id, c.group, true), c.empty_exclusive);
    }
}

TEST(MatchRuleRange, PairsCompareFromTheFirstOctet) {
    Rule rule;
    rule.info.range = 1;
    // 10.0.0.250 - 10.0.1.5 crosses an octet boundary: in memory form its low end is the larger
    // number, so only an octet-by-octet compare finds the addresses between.
    rule.members = {Ip(10, 0, 0, 250), Ip(10, 0, 1, 5), Ip(192, 168, 1, 1), Ip(192, 168, 1, 1)};
    struct Case {
        uint32_t address;
        bool inside;
    };
    const Case cases[] = {
        {Ip(10, 0, 0, 250), true},  {Ip(10, 0, 0, 255), true},  {Ip(10, 0, 1, 0), true},
        {Ip(10, 0, 1, 5), true},    {Ip(10, 0, 0, 249), false}, {Ip(10, 0, 1, 6), false},
        {Ip(11, 0, 0, 251), false}, {Ip(192, 168, 1, 1), true}, {Ip(192, 168, 1, 2), false},
        {0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchRuleRange(rule, c.address), c.inside) << std::hex << c.address;

    rule.members.push_back(Ip(1, 0, 0, 0));  // an odd entry has no pair and matches nothing
    EXPECT_FALSE(MatchRuleRange(rule, Ip(1, 0, 0, 0)));
}

class MatchRuleTargetTest : public RulesTest {};

TEST_F(MatchRuleTargetTest, ByRuleType) {
    const uint32_t site = Site(1);
    world_.addresses[site] = Ip(93, 184, 216, 34);
    world_.names[site] = "WWW.Example.com";
    world_.categories[site] = 7;
    world_.ratings[7] = 2;
    const uint32_t unrated = Site(2);
    world_.categories[unrated] = 0x80000000u;  // negative: not rated yet

    const auto rule = [](int32_t type, uint32_t value = 0, std::string text = {}) {
        Rule r;
        r.info.type = type;
        r.info.SetValueNumber(value);
        r.text = std::move(text);
        r.enabled = true;
        return r;
    };
    Rule by_address = rule(kRuleSiteAddress);
    std::memcpy(by_address.info.value.data(), "\x5d\xb8\xd8\x22", 4);  // 93.184.216.34

    EXPECT_TRUE(MatchRuleTarget(rule(kRuleAnySite), site, 80));
    EXPECT_TRUE(MatchRuleTarget(by_address, site, 80));
    EXPECT_FALSE(MatchRuleTarget(by_address, unrated, 80));
    EXPECT_TRUE(MatchRuleTarget(rule(kRuleSitePattern, 0, "*.example.com"), site, 80));
    EXPECT_FALSE(MatchRuleTarget(rule(kRuleSitePattern, 0, "*.example.org"), site, 80));
    EXPECT_TRUE(MatchRuleTarget(rule(kRuleCategory, 7), site, 80));
    EXPECT_FALSE(MatchRuleTarget(rule(kRuleCategory, 8), site, 80));
    EXPECT_TRUE(MatchRuleTarget(rule(kRuleCategory, 8), unrated, 0));
    EXPECT_FALSE(MatchRuleTarget(rule(kRuleCategory, 8), unrated, 80));
    EXPECT_TRUE(MatchRuleTarget(rule(kRuleCategory, 0), unrated, 80));  // its low byte is 0
    EXPECT_TRUE(MatchRuleTarget(rule(kRuleRatingLevel, 2), site, 80));
    EXPECT_FALSE(MatchRuleTarget(rule(kRuleRatingLevel, 1), site, 80));
    EXPECT_FALSE(MatchRuleTarget(rule(kRuleKeyword, 0, "example"), site, 80));
    EXPECT_FALSE(MatchRuleTarget(rule(6), site, 80));
}

}  // namespace
}  // namespace rules_test
