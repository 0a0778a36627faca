#include "engine/tables/crc32.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Values of the reflected CRC-32 with initial value 0 and no final complement.
TEST(Crc32, StartsAtZeroWithoutFinalComplement) {
    struct Case {
        std::string bytes;
        uint32_t crc;
    };
    const Case cases[] = {
        {"", 0x00000000},
        {"a", 0x3AB551CE},          // a single byte is its table entry
        {"123456789", 0x2DFD2D88},  // the standard check value would be 0xCBF43926
        {"www.example.com", 0xF905415C},
        {std::string(24, '\0'), 0x00000000},  // the all-zero connection key hashes to bucket 0
        {std::string("\x01\x00\x00\x00", 4), 0xB8BC6765},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Crc32(c.bytes.data(), c.bytes.size()), c.crc) << c.bytes;
    }
}

TEST(Crc32, ContinuesAcrossPieces) {
    EXPECT_EQ(Crc32("6789", 4, Crc32("12345", 5)), 0x2DFD2D88u);
}

TEST(NameKey, IsTheCrcOfTheLowerCasedNameWithoutOneTrailingDot) {
    const uint32_t key = 0xF905415C;  // Crc32("www.example.com")
    EXPECT_EQ(NameKey("www.example.com"), key);
    EXPECT_EQ(NameKey("WWW.Example.COM"), key);
    EXPECT_EQ(NameKey("www.example.com."), key);
    EXPECT_NE(NameKey("www.example.com.."), key);  // only one dot is ignored
    EXPECT_EQ(NameKey(std::string_view("www.example.com\0junk", 20)), key);  // ends at a NUL
    EXPECT_EQ(NameKey(""), 0u);
    EXPECT_EQ(NameKey("."), 0u);
}

TEST(NameKey, TakesAtMost39Characters) {
    const std::string name39(39, 'x');
    const uint32_t key39 = Crc32(name39.data(), name39.size());
    EXPECT_EQ(NameKey(name39), key39);
    EXPECT_EQ(NameKey(name39 + "yz"), key39);
    EXPECT_EQ(NameKey(std::string(39, 'X') + "."), key39);
    // A name whose 39th character is a dot keys like its stored form, cut to 39 with the dot
    // ignored.
    const std::string dotted = std::string(38, 'x') + ".com";
    EXPECT_EQ(NameKey(dotted), NameKey(dotted.substr(0, 39)));
    EXPECT_EQ(NameKey(dotted), Crc32(dotted.data(), 38));
}

}  // namespace
}  // namespace engine
