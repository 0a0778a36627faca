// The code page 1252 conversion that every layer meeting UTF-8 uses, and the code page's
// character classes.

#include <gtest/gtest.h>

#include "platform/strings/cp1252.h"

using namespace platform::strings;

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, BytesBecomeTheirUnicodeCharacters) {
    const struct {
        std::string cp1252;
        std::string utf8;
    } cases[] = {
        {"\x80", "\xE2\x82\xAC"},       // euro sign
        {"\x81", "\xC2\x81"},           // undefined in the code page: the C1 character
        {"\x9F", "\xC5\xB8"},           // Y with diaeresis
        {"\xE9", "\xC3\xA9"},           // e acute
        {"caf\xE9", "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
    }
}

TEST(Cp1252, ForeignTextReadsAsWellAsItCan) {
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");          // a character the code page lacks
    EXPECT_EQ(Utf8ToCp1252("a\xFF" "b"), "a\xFF" "b");     // not UTF-8: the bytes as they stand
    EXPECT_EQ(Utf8ToCp1252("\xC3"), "\xC3");               // cut sequence
}

TEST(Cp1252, ConversionOffsetsPointAtEachCharacter) {
    std::vector<int> offsets;
    EXPECT_EQ(Cp1252ToUtf8("a\x80" "b", &offsets), "a\xE2\x82\xAC" "b");
    EXPECT_EQ(offsets, (std::vector<int>{0, 1, 4, 5}));
}

TEST(Cp1252, CharacterClasses) {
    const struct {
        unsigned char c;
        bool alpha;
        bool alnum;
        bool printable;
    } cases[] = {
        {'a', true, true, true},      {'Z', true, true, true},     {'5', false, true, true},
        {' ', false, false, true},    {'~', false, false, true},   {0x1F, false, false, false},
        {0x7F, false, false, false},  {0x80, false, false, true},  // euro sign
        {0x81, false, false, false},  // undefined
        {0x8A, true, true, true},     // S caron
        {0x9F, true, true, true},     // Y diaeresis
        {0xA0, false, false, true},   // no-break space
        {0xB5, true, true, true},     // micro sign
        {0xC9, true, true, true},     // E acute
        {0xD7, false, false, true},   // multiplication sign
        {0xE9, true, true, true},     // e acute
        {0xF7, false, false, true},   // division sign
        {0xFF, true, true, true},     // y diaeresis
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsCharAlpha(c.c), c.alpha) << int(c.c);
        EXPECT_EQ(IsCharAlphaNumeric(c.c), c.alnum) << int(c.c);
        EXPECT_EQ(IsCharPrintable(c.c), c.printable) << int(c.c);
    }
}
