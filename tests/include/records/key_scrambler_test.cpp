#include "include/records/key_scrambler.h"

#include <gtest/gtest.h>

#include <vector>

namespace records {
namespace {

constexpr uint32_t kKey = 0x44332211u;

TEST(XorWithKey, UsesTheKeyByteOfEachFileOffset) {
    // Plain 00 01 02 ... at file offset 0: each byte XOR 11 22 33 44 in turn.
    std::vector<uint8_t> bytes = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    XorWithKey(kKey, 0, bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x11, 0x23, 0x31, 0x47, 0x15, 0x27, 0x35}));

    // The same plain bytes at file offset 4k + 3 start with key byte 3.
    bytes = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    XorWithKey(kKey, 4003, bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x44, 0x10, 0x20, 0x30, 0x40, 0x14, 0x24}));
}

TEST(XorWithKey, DoesNotDependOnHowTheRangeIsSplit) {
    std::vector<uint8_t> whole(62);
    for (size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> plain = whole;
    XorWithKey(kKey, 62, whole);
    for (size_t split = 0; split <= plain.size(); ++split) {
        std::vector<uint8_t> parts = plain;
        XorWithKey(kKey, 62, std::span(parts).first(split));
        XorWithKey(kKey, 62 + split, std::span(parts).subspan(split));
        EXPECT_EQ(parts, whole) << "split at " << split;
    }
    XorWithKey(kKey, 62, whole);
    EXPECT_EQ(whole, plain);
}

TEST(WholeWordsAllZero, CountsOnlyWholeAlignedWords) {
    struct Case {
        uint64_t offset;
        std::vector<uint8_t> bytes;
        bool expected;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0}, true},
        {0, {0, 0, 0, 0, 0, 0, 0, 1}, false},
        {0, {0, 0, 0}, false},             // no whole word
        {1, {0, 0, 0, 0, 0, 0}, false},    // offsets 1-6: no aligned word inside
        {2, {9, 9, 0, 0, 0, 0, 9}, true},  // partial words at both ends do not count
        {2, {9, 9, 0, 1, 0, 0, 9}, false},
        {40, std::vector<uint8_t>(40, 0), true},
        {0, {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WholeWordsAllZero(c.offset, c.bytes), c.expected)
            << "offset " << c.offset << " size " << c.bytes.size();
    }
}

}  // namespace
}  // namespace records
