// The "Exclude" and "Exclude User" lists of [VTLDATA].
#include "engine/groups/exclusion_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/user_groups/address_order.h"
#include "tests/support/machine_root.h"

namespace engine {
namespace {

using Status = ExcludeAddressList::Status;
using Places = std::vector<ExcludePlace>;

constexpr uint32_t A(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return user_groups::StoredAddress(a, b, c, d);
}

TEST(ParseExcludeAddresses, PlacesAndPairs) {
    struct Case {
        const char* text;
        Status status;
        Places places;
    };
    const Case cases[] = {
        {"10.1.1.1;10.1.1.2;",
         Status::kGood,
         {{A(10, 1, 1, 1), ExcludeKind::kAddress}, {A(10, 1, 1, 2), ExcludeKind::kAddress}}},
        // Text after the last separator is not taken.
        {"10.1.1.1;10.1.1.2", Status::kGood, {{A(10, 1, 1, 1), ExcludeKind::kAddress}}},
        {"", Status::kGood, {}},
        {"10.0.0.1-10.0.0.9;255.255.255.255;",
         Status::kGood,
         {{A(10, 0, 0, 1), ExcludeKind::kRangeLow},
          {A(10, 0, 0, 9), ExcludeKind::kRangeHigh},
          {A(255, 255, 255, 255), ExcludeKind::kAddress}}},
        {"10.0.0.1:10.0.0.9;",
         Status::kGood,
         {{A(10, 0, 0, 1), ExcludeKind::kColonFirst}, {A(10, 0, 0, 9), ExcludeKind::kColonSecond}}},
        {" 10.0.0.1 ;", Status::kGood, {{A(10, 0, 0, 1), ExcludeKind::kAddress}}},
        {"10.0.0.1-10.0.0.2-10.0.0.3;", Status::kBadFormat, {}},
        {"10.0.0.1-10.0.0.2:10.0.0.3;", Status::kBadFormat, {}},
        {"10.0.0.300;", Status::kBadEntry, {}},
        {"10.0.0;", Status::kBadEntry, {}},
        {"10.0.0.1.2;", Status::kBadEntry, {}},
        {"host;", Status::kBadEntry, {}},
        {"10.0.0.1;;", Status::kBadEntry, {}},
    };
    for (const Case& c : cases) {
        const ExcludeAddressList list = ParseExcludeAddresses(c.text);
        EXPECT_EQ(list.status, c.status) << c.text;
        EXPECT_EQ(list.places, c.places) << c.text;
    }
}

TEST(ParseExcludeAddresses, TenPlacesAtMostAndNoPairOnTheLast) {
    std::string nine;
    for (int i = 1; i <= 9; ++i) nine += "10.0.0." + std::to_string(i) + ";";
    EXPECT_EQ(ParseExcludeAddresses(nine + "10.0.0.10;10.0.0.11;").places.size(), 10u);
    EXPECT_EQ(ParseExcludeAddresses(nine + "10.0.0.10;10.0.0.11;").places.back().address,
              A(10, 0, 0, 10));
    EXPECT_EQ(ParseExcludeAddresses(nine + "10.0.0.10-10.0.0.11;").status, Status::kBadFormat);
    const std::string eight = nine.substr(0, nine.rfind("10.0.0.9;"));
    const ExcludeAddressList last_pair = ParseExcludeAddresses(eight + "10.0.0.10-10.0.0.11;");
    EXPECT_EQ(last_pair.status, Status::kGood);
    EXPECT_EQ(last_pair.places.size(), 10u);
}

TEST(MatchesExcludePlaces, PlainEntriesAndDashRangesExclude) {
    const Places places =
        ParseExcludeAddresses("10.0.0.5;10.0.1.250-10.0.2.5;172.16.0.1:172.16.0.9;192.168.0.1-")
            .places;
    struct Case {
        uint32_t address;
        bool excluded;
    };
    const Case cases[] = {
        {A(10, 0, 0, 5), true},     {A(10, 0, 0, 6), false},   {A(10, 0, 1, 250), true},
        {A(10, 0, 1, 255), true},   {A(10, 0, 2, 5), true},    {A(10, 0, 2, 6), false},
        {A(10, 0, 1, 249), false},  {A(172, 16, 0, 1), false}, {A(172, 16, 0, 5), false},
        {A(192, 168, 0, 1), false}, {A(0, 0, 0, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesExcludePlaces(places, c.address), c.excluded) << std::hex << c.address;
    }
}

TEST(ParseExcludeUsers, TenNamesOfFifteenCharacters) {
    EXPECT_EQ(ParseExcludeUsers("alice;BOB;averyveryverylongname"),
              (std::vector<std::string>{"alice", "BOB", "averyveryverylo"}));
    EXPECT_EQ(ParseExcludeUsers("alice;"), (std::vector<std::string>{"alice"}));
    EXPECT_EQ(ParseExcludeUsers(""), (std::vector<std::string>{}));
    EXPECT_EQ(ParseExcludeUsers("a;b;c;d;e;f;g;h;i;j;k;l").size(), 10u);
}

class ExclusionListsTest : public test_support::MachineRootTest {
  protected:
    std::vector<std::string> logged_;
};

TEST_F(ExclusionListsTest, ListsAreReadOnceOnTheFirstTest) {
    machine_root_.WriteSettings(
        "[VTLDATA]\r\nExclude=10.1.1.1;10.1.1.2;\r\nExclude User=alice;averyveryverylongname\r\n");
    ExclusionLists lists(machine_root_.SettingsFile(),
                         [this](std::string_view line) { logged_.emplace_back(line); });
    EXPECT_TRUE(lists.IsExcludedAddress(A(10, 1, 1, 1)));
    EXPECT_TRUE(lists.IsExcludedAddress(A(10, 1, 1, 2)));
    EXPECT_FALSE(lists.IsExcludedAddress(A(10, 1, 1, 3)));
    EXPECT_TRUE(lists.IsExcludedUser("ALICE"));
    EXPECT_TRUE(lists.IsExcludedUser("averyveryverylo"));
    EXPECT_FALSE(lists.IsExcludedUser("averyveryverylongname"));
    EXPECT_FALSE(lists.IsExcludedUser(""));

    machine_root_.WriteSettings("[VTLDATA]\r\nExclude=10.1.1.3;\r\nExclude User=bob\r\n");
    EXPECT_TRUE(lists.IsExcludedAddress(A(10, 1, 1, 1)));
    EXPECT_FALSE(lists.IsExcludedAddress(A(10, 1, 1, 3)));
    EXPECT_FALSE(lists.IsExcludedUser("bob"));
    EXPECT_TRUE(logged_.empty());
}

TEST_F(ExclusionListsTest, AMalformedListIsLoggedOnceAndEmpty) {
    struct Case {
        const char* exclude;
        const char* line;
    };
    const Case cases[] = {
        {"10.1.1.1;10.1.1.2-10.1.1.3-10.1.1.4;", "Exclude list has bad format"},
        {"10.1.1.1;10.1.1.x;", "Exclude list has bad entry"},
    };
    for (const Case& c : cases) {
        machine_root_.WriteSettings(std::string("[VTLDATA]\r\nExclude=") + c.exclude + "\r\n");
        logged_.clear();
        ExclusionLists lists(machine_root_.SettingsFile(),
                             [this](std::string_view line) { logged_.emplace_back(line); });
        EXPECT_FALSE(lists.IsExcludedAddress(A(10, 1, 1, 1))) << c.exclude;
        EXPECT_FALSE(lists.IsExcludedAddress(A(10, 1, 1, 2))) << c.exclude;
        EXPECT_FALSE(lists.IsExcludedAddress(0)) << c.exclude;
        EXPECT_EQ(logged_, std::vector<std::string>{c.line});
    }
}

TEST_F(ExclusionListsTest, TheListIsCutTo254Characters) {
    // The second entry's ";" stands at index 253, the last character read, or at 254, the first
    // one cut off.
    for (const size_t pad : {236u, 237u}) {
        const std::string text = "10.1.1.1;" + std::string(pad, ' ') + "10.2.2.2;10.3.3.3;";
        machine_root_.WriteSettings("[VTLDATA]\r\nExclude=" + text + "\r\n");
        ExclusionLists lists(machine_root_.SettingsFile(), [](std::string_view) {});
        EXPECT_TRUE(lists.IsExcludedAddress(A(10, 1, 1, 1)));
        EXPECT_EQ(lists.IsExcludedAddress(A(10, 2, 2, 2)), pad == 236) << pad;
        EXPECT_FALSE(lists.IsExcludedAddress(A(10, 3, 3, 3)));
    }
}

}  // namespace
}  // namespace engine
