// Lines of [Categories]: names, aliases, the version, ignored lines, and the name order.
#include "engine/categories/category_section.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(ParseCategorySection, LinesNameAliasOrAreIgnored) {
    struct Case {
        std::string line;
        int number;  // the entry the line should set, -1 for none
        int alias;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"5=Games", 5, 5, "Games"},
        {"0!=Other", 0, 0, "Other"},
        {"12abc=Sports", 12, 12, "Sports"},
        {"12=#3", 12, 3, std::nullopt},
        {"9=", 9, 9, ""},
        {"9=a=b", 9, 9, "a=b"},
        {"127=Last", 127, 127, "Last"},
        {"128=Beyond", -1, 0, std::nullopt},
        {"-4=Negative", -1, 0, std::nullopt},
        {"99999999999=Huge", -1, 0, std::nullopt},
        {"7=#300", -1, 0, std::nullopt},
        {"7=#-1", -1, 0, std::nullopt},
        {"Name=NoNumber", -1, 0, std::nullopt},
        {"5", -1, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const CategorySection section = ParseCategorySection({c.line});
        CategorySection expected;
        if (c.number >= 0) {
            expected.aliases[c.number] = c.alias;
            expected.names[c.number] = c.name;
            if (c.name) expected.named.push_back(static_cast<uint32_t>(c.number));
        }
        EXPECT_EQ(section.aliases, expected.aliases) << c.line;
        EXPECT_EQ(section.names, expected.names) << c.line;
        EXPECT_EQ(section.named, expected.named) << c.line;
    }
}

TEST(ParseCategorySection, VersionLineInAnyCaseNamesNothing) {
    const CategorySection section = ParseCategorySection({"vERSION=7", "3=Three"});
    EXPECT_EQ(section.version, 7);
    EXPECT_EQ(section.named, std::vector<uint32_t>{3});
    EXPECT_EQ(ParseCategorySection({"Version=x"}).version, 0);
}

TEST(ParseCategorySection, ANumberNamedTwiceCountsOnceWithTheLaterName) {
    const CategorySection section = ParseCategorySection({"5=Old", "6=Six", "5=New"});
    EXPECT_EQ(section.named, (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(section.names[5], "New");
}

TEST(ParseCategorySection, EveryNumberNamedTwiceStillFitsTheNameOrder) {
    std::vector<std::string> lines;
    for (int round = 0; round < 2; ++round) {
        for (int n = 0; n < 128; ++n)
            lines.push_back(std::to_string(n) + "=c" + std::to_string(127 - n));
    }
    const CategorySection section = ParseCategorySection(lines);
    ASSERT_EQ(section.named.size(), 128u);
    const std::array<int32_t, kCategoryCount> order = NameOrderOf(section);
    EXPECT_EQ(order[127], 0);  // "c0"
    EXPECT_EQ(order[126], 1);  // "c1"
    EXPECT_EQ(order[117], 2);  // "c10" sorts before "c2"
}

TEST(NameOrderOf, CaseInsensitiveAscendingUnnamedAtZero) {
    const CategorySection section =
        ParseCategorySection({"1=beta", "2=Alpha", "3=gamma", "4=#2", "0=_under"});
    const std::array<int32_t, kCategoryCount> order = NameOrderOf(section);
    // Letters compare as lower case, so "_" sorts before them.
    EXPECT_EQ(order[0], 0);
    EXPECT_EQ(order[2], 1);
    EXPECT_EQ(order[1], 2);
    EXPECT_EQ(order[3], 3);
    EXPECT_EQ(order[4], 0);
    EXPECT_EQ(order[50], 0);
}

}  // namespace
}  // namespace engine
