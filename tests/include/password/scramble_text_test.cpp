#include "include/password/scramble_text.h"

#include <gtest/gtest.h>

#include <string>

namespace password {
namespace {

TEST(ScramblePassword, WritesFourPermutedLowerCaseDigitsPerCharacter) {
    // 'B' x 'A' = 0x42 x 0x41 = 0x10c2; the group holds the natural digits 1 0 c 2 in the
    // order 3rd, 1st, 4th, 2nd.
    EXPECT_EQ(ScramblePassword("B", "A"), "c120");
    // The key repeats: a x x = 0x2d78, b x y = 0x2e52, a x z = 0x2e3a.
    EXPECT_EQ(ScramblePassword("ab", "xyz"), "728d522e32ae");
}

TEST(ScramblePassword, RoundTrips) {
    struct Case {
        const char* key;
        const char* plain;
    };
    const Case cases[] = {
        {"k", ""},
        {"scott", "tiger"},
        {"ab", "a password longer than its key"},
        {"a key much longer than the text", "pw"},
        {"~", "~~~~"},                   // the largest 7-bit product
        {"\xFF", "\xFF\x80\xE9 mixed"},  // codes from 128 up, 0xFF x 0xFF = 0xfe01
        {"\x80user", "p\xE4ss\xFCword"},
    };
    for (const Case& c : cases) {
        const std::string scrambled = ScramblePassword(c.key, c.plain);
        EXPECT_EQ(scrambled.size(), 4 * std::string(c.plain).size()) << c.plain;
        EXPECT_EQ(scrambled.find_first_not_of("0123456789abcdef"), std::string::npos) << scrambled;
        EXPECT_EQ(UnscramblePassword(c.key, scrambled.c_str()), c.plain) << c.plain;
    }
}

TEST(ScramblePassword, MissingOrEmptyKeyGivesEmptyText) {
    EXPECT_EQ(ScramblePassword("", "secret"), "");
    EXPECT_EQ(ScramblePassword(nullptr, "secret"), "");
    EXPECT_EQ(ScramblePassword("key", nullptr), "");
    EXPECT_EQ(UnscramblePassword("", "c120"), "");
    EXPECT_EQ(UnscramblePassword(nullptr, "c120"), "");
    EXPECT_EQ(UnscramblePassword("B", nullptr), "");
}

TEST(ScramblePassword, CutsThePlainTextTo63Characters) {
    const std::string plain64(64, 'p');
    const std::string scrambled = ScramblePassword("key", plain64.c_str());
    EXPECT_EQ(scrambled.size(), 252u);
    EXPECT_EQ(UnscramblePassword("key", scrambled.c_str()), plain64.substr(0, 63));

    // A stored value of 64 groups decodes only its first 63.
    const std::string longer = scrambled + "c120";
    EXPECT_EQ(UnscramblePassword("key", longer.c_str()), plain64.substr(0, 63));
}

TEST(UnscramblePassword, ReturnsAValueThatIsNotAScrambleTextAsItStands) {
    EXPECT_EQ(UnscramblePassword("B", "c12"), "c12");
    EXPECT_EQ(UnscramblePassword("B", "plain old password"), "plain old password");
    // Length 4n, but the second group's first natural digit (its position 1) is not hex.
    EXPECT_EQ(UnscramblePassword("B", "c120cz20"), "c120cz20");
    // Either way the value is cut to 63 characters.
    const std::string odd(70, 'q');
    EXPECT_EQ(UnscramblePassword("B", odd.c_str()), odd.substr(0, 63));
    const std::string bad(68, 'z');
    EXPECT_EQ(UnscramblePassword("B", bad.c_str()), bad.substr(0, 63));
    // The empty value is a valid text of no groups.
    EXPECT_EQ(UnscramblePassword("B", ""), "");
}

TEST(UnscramblePassword, ReadsUpperCaseDigits) {
    EXPECT_EQ(UnscramblePassword("B", "C120"), "A");
    EXPECT_EQ(UnscramblePassword("ab", "728D522E32AE"), "xyz");
}

TEST(UnscramblePassword, StopsReadingAGroupAtItsFirstNonDigit) {
    // Group "040z" holds the natural digits "4z00", read as 0x4 only: 4 / 'B' = 0, a zero byte,
    // which ends the text. Group " 4z2" holds "42 z", read as 0x42 = 66, and 66 / 'B' = 1.
    EXPECT_EQ(UnscramblePassword("B", "040z"), "");
    EXPECT_EQ(UnscramblePassword("B", " 4z2c120"),
              "\x01"
              "A");
}

TEST(UnscramblePassword, ADecodedZeroByteEndsTheText) {
    EXPECT_EQ(UnscramblePassword("B", "c1200000c120"), "A");
}

TEST(UnscramblePassword, AnotherKeyGivesAnotherTextWithoutError) {
    const std::string scrambled = ScramblePassword("scott", "tiger");
    const std::string other = UnscramblePassword("admin", scrambled.c_str());
    EXPECT_NE(other, "tiger");
    EXPECT_NE(other, scrambled);
}

}  // namespace
}  // namespace password
