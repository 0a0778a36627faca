#include "include/password/password_digest.h"

#include <gtest/gtest.h>

#include <string>

#include "include/password/builtin_values.h"

namespace password {
namespace {

Digest D(const char* text) {
    return PasswordDigest(text, kDefaultDigestStart);
}

TEST(PasswordDigest, ShortTextsDigestAsIfPaddedWithBlanksToFour) {
    EXPECT_EQ(D(nullptr), D(""));
    EXPECT_EQ(D(""), D(" "));
    EXPECT_EQ(D(""), D("    "));
    EXPECT_EQ(D("ab"), D("ab  "));
    EXPECT_EQ(D("abc"), D("abc "));
    // Four characters and more are taken as they stand: trailing blanks count.
    EXPECT_EQ(D("ab "), D("ab  "));
    EXPECT_NE(D("abcd"), D("abcd "));
    EXPECT_NE(D("ab"), D("ba"));
}

TEST(PasswordDigest, IsCaseSensitive) {
    EXPECT_NE(D("Password"), D("password"));
    EXPECT_NE(D("A"), D("a"));
}

TEST(PasswordDigest, CoversEveryByteOfALongText) {
    std::string a(1000, 'x');
    std::string b = a;
    b.back() = 'y';
    std::string c = a;
    c.front() = 'y';
    EXPECT_NE(D(a.c_str()), D(b.c_str()));
    EXPECT_NE(D(a.c_str()), D(c.c_str()));
    EXPECT_NE(D(b.c_str()), D(c.c_str()));
    EXPECT_NE(D(a.c_str()), D(a.substr(0, 999).c_str()));
}

TEST(PasswordDigest, DependsOnTheStartingValue) {
    DigestStart other = kDefaultDigestStart;
    other[0] = 'W';
    EXPECT_NE(PasswordDigest("secret", other), D("secret"));
}

// Digests under the default starting value "Vantrel\0". Computed once, when the digest was
// written, by a separate Python script that builds the CRC-32 table itself and walks the 4-byte
// window over positions 4, 0, 1, 2, 3, ...; they pin the values that stored files depend on.
struct LiteralCase {
    const char* text;
    uint32_t low;
    uint32_t high;
};
constexpr LiteralCase kLiterals[] = {
    {"", 0xa3a54868u, 0x8565395fu},
    {"a", 0xa3a34868u, 0x84be392eu},
    {"ab", 0xa37352d4u, 0x84befc94u},
    {"abcd", 0xd94b78d4u, 0x84be9092u},
    {"Password", 0x4a19f438u, 0x69d3b48du},
    {"password", 0x9b535638u, 0x69e8b418u},
    {"Sesame-Open 2024!", 0x7bbd26aeu, 0x162d7cb1u},
    {"\xE9t\xE9", 0x80c69185u, 0x67dd1e27u},  // bytes from 128 up are taken unsigned
};

TEST(PasswordDigest, MatchesLiteralDigestsUnderTheDefaultStart) {
    for (const LiteralCase& c : kLiterals) {
        EXPECT_EQ(D(c.text), (Digest{c.low, c.high})) << '"' << c.text << '"';
    }
    const std::string hundred(100, 'x');
    EXPECT_EQ(D(hundred.c_str()), (Digest{0xa647251eu, 0x9293da95u}));
}

TEST(PasswordDigest, BytesAreLowThenHighLittleEndian) {
    const std::array<uint8_t, 8> expected = {0x68, 0x48, 0xa5, 0xa3, 0x5f, 0x39, 0x65, 0x85};
    EXPECT_EQ(DigestBytes(D("")), expected);
}

}  // namespace
}  // namespace password
