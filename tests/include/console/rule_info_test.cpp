#include "include/console/rule_info.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using console::IsTimeBlocked;
using console::kRuleInfoSize;
using console::RuleInfo;

// A record written field by field at the offsets of the stored form.
std::array<uint8_t, kRuleInfoSize> Fixture() {
    std::array<uint8_t, kRuleInfoSize> b{};
    b[0] = 0x01;                               // allow
    b[4] = 0x01;                               // exclusive
    b[8] = 0xAB; b[9] = 0xCD;                  // reserved, the console's mark
    b[10] = 0x01; b[11] = 0x00;                // range flag
    b[12] = 0x50; b[13] = 0x00;                // port 80
    b[14] = 0x01;                              // type 1: site address
    b[18] = 10; b[19] = 1; b[20] = 2; b[21] = 3;  // 10.1.2.3, first octet first
    b[22] = 0x01;                              // Sunday 0:00-0:15
    b[22 + 6 * 12 + 11] = 0x80;                // Saturday 23:45-24:00
    std::memcpy(&b[106], "Lunch", 5);
    return b;
}

TEST(RuleInfo, ReadsEveryFieldAtItsOffset) {
    const auto bytes = Fixture();
    const RuleInfo info = RuleInfo::FromBytes(bytes);
    EXPECT_EQ(info.allow, 1u);
    EXPECT_EQ(info.exclusive, 1u);
    EXPECT_EQ(info.reserved[0], 0xAB);
    EXPECT_EQ(info.reserved[1], 0xCD);
    EXPECT_EQ(info.range, 1);
    EXPECT_EQ(info.port, 80);
    EXPECT_EQ(info.type, console::kRuleSiteAddress);
    const uint8_t address[4] = {10, 1, 2, 3};
    uint32_t expected;
    std::memcpy(&expected, address, 4);
    EXPECT_EQ(info.ValueAddress(), expected);
    EXPECT_EQ(info.schedule[0][0], 0x01);
    EXPECT_EQ(info.schedule[6][11], 0x80);
    EXPECT_EQ(std::string(info.name.data(), 5), "Lunch");
}

TEST(RuleInfo, WritesBackTheSameBytes) {
    const auto bytes = Fixture();
    EXPECT_EQ(RuleInfo::FromBytes(bytes).ToBytes(), bytes);

    RuleInfo info;
    info.type = console::kRuleCategory;
    info.SetValueNumber(0x12345678);
    info.name.fill('x');  // a full name has no NUL
    const auto written = info.ToBytes();
    EXPECT_EQ(written[14], 3);
    EXPECT_EQ(written[18], 0x78);
    EXPECT_EQ(written[21], 0x12);
    EXPECT_EQ(written[135], 'x');
}

TEST(IsTimeBlocked, TestsTheBitOfTheQuarterHour) {
    std::array<uint8_t, 12> bitmap{};
    struct Case {
        int hour, minute;
        size_t byte;
        int bit;
    };
    const Case cases[] = {
        {0, 0, 0, 0},   {0, 14, 0, 0},  {0, 15, 0, 1}, {1, 59, 0, 7},
        {2, 0, 1, 0},   {13, 30, 6, 6}, {23, 45, 11, 7}, {23, 59, 11, 7},
    };
    for (const Case& c : cases) {
        bitmap.fill(0);
        EXPECT_FALSE(IsTimeBlocked(bitmap.data(), c.hour, c.minute));
        bitmap[c.byte] = static_cast<uint8_t>(1u << c.bit);
        EXPECT_TRUE(IsTimeBlocked(bitmap.data(), c.hour, c.minute)) << c.hour << ":" << c.minute;
        bitmap[c.byte] = static_cast<uint8_t>(~(1u << c.bit));
        EXPECT_FALSE(IsTimeBlocked(bitmap.data(), c.hour, c.minute)) << c.hour << ":" << c.minute;
    }
}

TEST(IsTimeBlocked, RefusesAMissingBitmapAndTimesOutsideTheDay) {
    std::array<uint8_t, 12> all{};
    all.fill(0xFF);
    EXPECT_FALSE(IsTimeBlocked(nullptr, 10, 0));
    EXPECT_FALSE(IsTimeBlocked(all.data(), 24, 0));
    EXPECT_FALSE(IsTimeBlocked(all.data(), 0, 60));
    EXPECT_FALSE(IsTimeBlocked(all.data(), -1, 0));
    EXPECT_FALSE(IsTimeBlocked(all.data(), 0, -1));
    EXPECT_TRUE(IsTimeBlocked(all.data(), 23, 59));
}

}  // namespace
