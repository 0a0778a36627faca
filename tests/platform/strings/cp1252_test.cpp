// Code page 1252 texts against the UTF-8 that the databases hold.

#include <gtest/gtest.h>

#include <string>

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
