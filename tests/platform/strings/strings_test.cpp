#include <gtest/gtest.h>

#include <string>

#include "platform/strings/message_template.h"
#include "platform/strings/string_table.h"

namespace platform::strings {
namespace {

constexpr StringEntry kEngineStrings[] = {
    {10, "Failed to load blocking rules"},
    {37, "Failed to initialize network monitor"},
    {200, "Unable to open %1 - %2"},
};
constexpr StringEntry kConsoleStrings[] = {
    {10, "A text of the console"},
    {2050, "From  %1  to  %2"},
};

TEST(StringTableTest, tables_are_kept_apart_by_deliverable) {
    RegisterStringTable("VtlData", kEngineStrings);
    RegisterStringTable("Vtl", kConsoleStrings);
    EXPECT_EQ(LoadString("VtlData", 10), "Failed to load blocking rules");
    EXPECT_EQ(LoadString("Vtl", 10), "A text of the console");
    EXPECT_EQ(LoadString("VtlData", 37), "Failed to initialize network monitor");
}

TEST(StringTableTest, unknown_identifier_or_deliverable_fails) {
    RegisterStringTable("VtlData", kEngineStrings);
    EXPECT_EQ(LoadString("VtlData", 11), std::nullopt);
    EXPECT_EQ(LoadString("VtlData", 2050), std::nullopt) << "another deliverable's string";
    EXPECT_EQ(LoadString("NoSuchProgram", 10), std::nullopt);
    EXPECT_EQ(LoadAndFill("VtlData", 11, {"x"}), std::nullopt);
}

TEST(StringTableTest, registering_again_replaces_the_table) {
    constexpr StringEntry kFirst[] = {{1, "one"}, {2, "two"}, {1, "duplicate"}};
    constexpr StringEntry kSecond[] = {{2, "TWO"}};
    RegisterStringTable("vrdiag", kFirst);
    EXPECT_EQ(LoadString("vrdiag", 1), "one") << "the first entry of an identifier counts";
    RegisterStringTable("vrdiag", kSecond);
    EXPECT_EQ(LoadString("vrdiag", 1), std::nullopt);
    EXPECT_EQ(LoadString("vrdiag", 2), "TWO");
}

TEST(MessageTemplateTest, inserts_fill_numbered_places) {
    struct Case {
        const char* message_template;
        const char* filled;
    };
    // Inserts: "A", "B", "%1".
    const Case cases[] = {
        {"Unable to open %1 - %2", "Unable to open A - B"},
        {"%2%1", "BA"},
        {"%1 and %1", "A and A"},
        {"%3", "%1"},                // inserted texts are not scanned again
        {"%4 and %9", "%4 and %9"},  // no insert given for these
        {"100%", "100%"},
        {"%%1", "%A"},
        {"%0 %a %", "%0 %a %"},
        {"%10", "A0"},  // one digit only
        {"no inserts", "no inserts"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FillInserts(c.message_template, {"A", "B", "%1"}), c.filled)
            << c.message_template;
    }
    EXPECT_EQ(FillInserts("Please enter an integer between %1 and %2.", {"1", "24"}),
              "Please enter an integer between 1 and 24.");
}

TEST(MessageTemplateTest, load_and_fill) {
    RegisterStringTable("VtlData", kEngineStrings);
    EXPECT_EQ(LoadAndFill("VtlData", 200, {"VTLDBASE.MDB", "locked"}),
              "Unable to open VTLDBASE.MDB - locked");
    EXPECT_EQ(LoadAndFill("VtlData", 10), "Failed to load blocking rules");
}

}  // namespace
}  // namespace platform::strings
