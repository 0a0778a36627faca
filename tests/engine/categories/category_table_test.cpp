// The category table loaded from a settings file: names, aliases, ratings, the name order, the
// version, the level and kind texts, and the ratings written back.
#include "engine/categories/category_table.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/categories/category_texts.h"
#include "tests/support/machine_root.h"

namespace engine {
namespace {

constexpr char kFixture[] =
    "[Categories]\r\n"
    "version=7\r\n"
    "0!=Other\r\n"
    "1=beta\r\n"
    "2=Alpha\r\n"
    "3=gamma\r\n"
    "12=#3\r\n"
    "5=Old\r\n"
    "5=Games\r\n"
    "200=Ignored\r\n"
    "130=#2\r\n"
    "-4=Negative\r\n"
    "7=#300\r\n"
    "\r\n"
    "[Ratings]\r\n"
    "Default=0123\r\n"
    "Custom=3x91\r\n";

class CategoryTableTest : public test_support::MachineRootTest {
  protected:
    void SetUp() override {
        machine_root_.WriteSettings(kFixture);
        ASSERT_TRUE(table_.Load(machine_root_.SettingsFile()));
    }
    std::string RatingsValue(const char* key = "Default") const {
        return machine_root_.Settings().GetString("Ratings", key);
    }

    CategoryTable table_{testing::CategoryTexts};
};

TEST_F(CategoryTableTest, NamesAliasesAndTheCount) {
    EXPECT_TRUE(table_.Loaded());
    // 0, 1, 2, 3 and 5: the number named twice counts once, with its later name.
    EXPECT_EQ(table_.GetCount(), 5);
    EXPECT_EQ(table_.GetName(0), "Other");
    EXPECT_EQ(table_.GetName(5), "Games");
    EXPECT_EQ(table_.Version(), 7);

    EXPECT_EQ(table_.Resolve(12), 3u);
    EXPECT_EQ(table_.GetName(12), "gamma");
    EXPECT_EQ(table_.NameOrder(12), 0);

    // Numbers without a line, from 128 up, and aliases out of the table stand for category 0.
    for (const uint32_t n : {6u, 7u, 127u, 128u, 130u, 200u, 0xFFFFFFFCu}) {
        EXPECT_EQ(table_.Resolve(n), 0u) << n;
        EXPECT_EQ(table_.GetName(n), "Other") << n;
    }
}

TEST_F(CategoryTableTest, NamesSortWithoutRegardToCase) {
    // Alpha, beta, Games, gamma, Other.
    EXPECT_EQ(table_.NameOrder(2), 0);
    EXPECT_EQ(table_.NameOrder(1), 1);
    EXPECT_EQ(table_.NameOrder(5), 2);
    EXPECT_EQ(table_.NameOrder(3), 3);
    EXPECT_EQ(table_.NameOrder(0), 4);
    EXPECT_EQ(table_.NameOrder(6), 0);
}

TEST_F(CategoryTableTest, RatingsFollowAliasesAndIgnoreBitSeven) {
    EXPECT_EQ(table_.GetRating(0), 0);
    EXPECT_EQ(table_.GetRating(1), 1);
    EXPECT_EQ(table_.GetRating(2), 2);
    EXPECT_EQ(table_.GetRating(3), 3);
    EXPECT_EQ(table_.GetRating(12), 3);  // alias of 3
    EXPECT_EQ(table_.GetRating(4), 0);

    EXPECT_EQ(table_.SetRating(5, 3), 5u);
    EXPECT_EQ(table_.GetRating(5), 3);
    EXPECT_EQ(table_.GetRating(0x85), 0);
    EXPECT_EQ(table_.GetRating(0x105), 3);  // only the low byte names the category
    EXPECT_EQ(table_.GetRating(200), 0);
}

TEST_F(CategoryTableTest, SetRatingTakesNoAliasAndNothingFrom128Up) {
    EXPECT_EQ(table_.SetRating(12, 1), 12u);
    EXPECT_EQ(table_.GetRating(12), 3);  // still that of category 3
    EXPECT_EQ(table_.SetRating(128, 2), 128u);
    EXPECT_EQ(table_.SetRating(0xFFFFFFFF, 2), 0xFFFFFFFFu);
    ASSERT_TRUE(table_.SaveRatings(machine_root_.SettingsFile()));
    EXPECT_EQ(RatingsValue(), "0123" + std::string(8, '0') + "1" + std::string(115, '0'));
}

TEST_F(CategoryTableTest, SaveRatingsWritesExactly128Digits) {
    table_.SetRating(4, 2);
    table_.SetRating(127, 1);
    ASSERT_TRUE(table_.SaveRatings(machine_root_.SettingsFile()));
    const std::string digits = RatingsValue();
    ASSERT_EQ(digits.size(), 128u);
    EXPECT_EQ(digits, "01232" + std::string(122, '0') + "1");

    ASSERT_TRUE(table_.SaveRatings(machine_root_.SettingsFile(), "Other"));
    EXPECT_EQ(RatingsValue("Other"), digits);
    EXPECT_EQ(RatingsValue("Custom"), "3x91");
}

TEST_F(CategoryTableTest, LoadWorksOnce) {
    machine_root_.WriteSettings("[Categories]\r\n0=Changed\r\n");
    EXPECT_TRUE(table_.Load(machine_root_.SettingsFile()));
    EXPECT_EQ(table_.GetName(0), "Other");
    EXPECT_EQ(table_.GetCount(), 5);
}

TEST_F(CategoryTableTest, LevelAndKindTexts) {
    const char* const levels[] = {"Not Rated", "Neutral", "Unproductive", "Productive"};
    for (uint32_t level = 0; level < 4; ++level) {
        EXPECT_EQ(table_.GetRatingName(level), levels[level]);
    }
    EXPECT_EQ(table_.GetRatingName(4), "#Error#");
    EXPECT_EQ(table_.GetRatingName(0xFFFFFFFF), "#Error#");
    EXPECT_EQ(table_.GetTrafficKindName(0), "Data");
    EXPECT_EQ(table_.GetTrafficKindName(1), "Network Overhead");
    EXPECT_EQ(table_.GetTrafficKindName(2), "Error");
    EXPECT_EQ(table_.GetTrafficKindName(3), std::nullopt);
    EXPECT_EQ(table_.GetDirectionName(0), "Incoming");
    EXPECT_EQ(table_.GetDirectionName(1), "Outgoing");
    EXPECT_EQ(table_.GetDirectionName(2), std::nullopt);
}

TEST(CategoryTable, OtherRatingsKeysAndOddDigits) {
    test_support::ScopedMachineRoot root;
    root.WriteSettings(kFixture);
    CategoryTable table(testing::CategoryTexts);
    ASSERT_TRUE(table.Load(root.SettingsFile(), "Custom"));
    EXPECT_EQ(table.GetRating(0), 3);
    EXPECT_EQ(table.GetRating(1), 0);
    EXPECT_EQ(table.GetRating(2), 0);
    EXPECT_EQ(table.GetRating(3), 1);
    EXPECT_EQ(table.GetRating(12), 1);
}

TEST(CategoryTable, WithoutTheLevelTextsItStaysEmptyAndTriesAgain) {
    test_support::ScopedMachineRoot root;
    root.WriteSettings(kFixture);
    bool texts_present = false;
    CategoryTable table([&](unsigned id) -> std::optional<std::string_view> {
        if (!texts_present) return std::nullopt;
        return testing::CategoryTexts(id);
    });
    EXPECT_FALSE(table.Load(root.SettingsFile()));
    EXPECT_FALSE(table.Loaded());
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetName(0), std::nullopt);
    EXPECT_EQ(table.GetRating(3), 0);
    EXPECT_EQ(table.GetRatingName(1), "");

    texts_present = true;
    EXPECT_TRUE(table.Load(root.SettingsFile()));
    EXPECT_EQ(table.GetName(0), "Other");
    EXPECT_EQ(table.GetRating(3), 3);
}

TEST(CategoryTable, AMissingFileLoadsAnEmptyTable) {
    test_support::ScopedMachineRoot root;
    CategoryTable table(testing::CategoryTexts);
    ASSERT_TRUE(table.Load(root.SettingsFile()));
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetName(0), std::nullopt);
    EXPECT_EQ(table.GetRating(0), 0);
    EXPECT_EQ(table.Version(), 0);
}

}  // namespace
}  // namespace engine
