// The services' settings-file number helpers and the token skipper.

#include "engine/services/profile_numbers.h"

#include <gtest/gtest.h>

#include <clocale>

#include "tests/engine/services/services_fixture.h"

namespace engine_test {
namespace {

class ProfileNumbers : public ServicesTest {};

TEST_F(ProfileNumbers, longs_read_as_atol_reads_the_text) {
    WriteSettings("[S]\nPlain=42\nNegative=-7\nTrailing=12abc\nBlank=\nWord=abc\nWraps=4294967297\n");
    struct Case {
        const char* key;
        std::int32_t expected;
    };
    const Case cases[] = {{"Plain", 42}, {"Negative", -7}, {"Trailing", 12}, {"Blank", 0},
                          {"Word", 0},   {"Wraps", 1},     {"Missing", -3}};
    for (const Case& c : cases) EXPECT_EQ(engine::ReadProfileLong("S", c.key, -3), c.expected) << c.key;
}

TEST_F(ProfileNumbers, doubles_read_as_atof_reads_at_most_19_characters) {
    WriteSettings("[S]\nPlain=2.5\nComma=2,5\nLonger=12345678901234567890\n");
    EXPECT_EQ(engine::ReadProfileDouble("S", "Plain", 0), 2.5);
    EXPECT_EQ(engine::ReadProfileDouble("S", "Comma", 0), 2.0);
    EXPECT_EQ(engine::ReadProfileDouble("S", "Longer", 0), 1234567890123456789.0);
    EXPECT_EQ(engine::ReadProfileDouble("S", "Missing", 0.25), 0.25);
}

TEST_F(ProfileNumbers, numbers_are_written_in_the_services_forms) {
    WriteSettings("[S]\n");
    EXPECT_TRUE(engine::WriteProfileUInt("S", "UInt", 4294967295u));
    EXPECT_TRUE(engine::WriteProfileLong("S", "Long", -12));
    EXPECT_TRUE(engine::WriteProfileDouble("S", "Double", 2.5));
    EXPECT_TRUE(engine::WriteProfileDouble("S", "Small", -0.0000004));
    EXPECT_EQ(SettingsText(), "[S]\nUInt=4294967295\nLong=-12\nDouble=2.500000\nSmall=-0.000000\n");
}

TEST_F(ProfileNumbers, another_file_can_be_named) {
    const std::string other = machine_root_.WriteProgramFile("other.ini", "[S]\nN=5\n");
    EXPECT_TRUE(engine::WriteProfileLong("S", "M", 6, other));
    EXPECT_EQ(engine::ReadProfileLong("S", "N", 0, other), 5);
    EXPECT_EQ(engine::ReadProfileLong("S", "M", 0, other), 6);
    EXPECT_EQ(engine::ReadProfileLong("S", "M", 0), 0);
}

TEST_F(ProfileNumbers, a_comma_locale_changes_neither_written_nor_read_numbers) {
    std::string locale;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr && std::string(std::localeconv()->decimal_point) == ",") {
            locale = name;
            break;
        }
    }
    if (locale.empty()) {
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    WriteSettings("[S]\nRead=0.75\n");
    EXPECT_TRUE(engine::WriteProfileDouble("S", "Written", 2.5));
    EXPECT_EQ(engine::ReadProfileDouble("S", "Read", 0), 0.75);
    EXPECT_EQ(engine::ReadProfileDouble("S", "Missing", 1.25), 1.25);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(SettingsText(), "[S]\nRead=0.75\nWritten=2.500000\n");
}

TEST(SkipToken, skips_blanks_then_one_word) {
    struct Case {
        const char* text;
        std::size_t from;
        std::size_t expected;
    };
    const Case cases[] = {
        {"", 0, 0},           {"word", 0, 4},          {"  word rest", 0, 6},
        {"a b", 1, 3},        {"\tword\tnext", 0, 5},  {"   ", 0, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::SkipToken(c.text, c.from), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace engine_test
