#include "platform/profile/profile_struct.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <numeric>

#include "platform/profile/profile.h"
#include "tests/support/temp_dir.h"

namespace platform::profile {
namespace {

TEST(ProfileStruct, IsStoredAsUpperCaseHexDigitsAndAByteSumChecksum) {
    // 0x01 + 0xAB + 0xFF = 0x1AB: the checksum keeps the low byte, 0xAB.
    const std::uint8_t bytes[] = {0x01, 0xAB, 0xFF};
    EXPECT_EQ(EncodeStruct(bytes), "01ABFFAB");
    EXPECT_EQ(EncodeStruct({}), "00");
    const std::uint8_t zeros[4] = {};
    EXPECT_EQ(EncodeStruct(zeros), "0000000000");
}

TEST(ProfileStruct, ReadsBackOnlyWithTheRightLengthAndChecksum) {
    std::array<std::uint8_t, 3> out{};
    EXPECT_TRUE(DecodeStruct("01ABFFAB", out));
    EXPECT_EQ(out, (std::array<std::uint8_t, 3>{0x01, 0xAB, 0xFF}));
    EXPECT_TRUE(DecodeStruct("01abffab", out));  // digits in either case

    struct Case {
        const char* text;
        const char* why;
    } bad[] = {
        {"01ABFFAC", "checksum off by one"},
        {"01ABFF", "one byte short (the checksum taken for data)"},
        {"01ABFF00AB", "one byte too long"},
        {"01ABFFA", "odd number of digits"},
        {"01ABFGAB", "not a hexadecimal digit"},
        {"", "empty"},
    };
    for (const Case& c : bad) EXPECT_FALSE(DecodeStruct(c.text, out)) << c.why;
}

TEST(ProfileStruct, RoundTripsThroughTheSettingsFileByteExact) {
    test_support::TempDir dir("vtl-struct");
    Profile ini(dir.Join("vtldata.ini"));
    std::array<std::uint8_t, 136> rule{};
    std::iota(rule.begin(), rule.end(), std::uint8_t{0xF0});  // wraps through 0xFF to 0x00
    ASSERT_EQ(ini.WriteStruct("RuleInfo", "0", rule), Error::kSuccess);

    std::string expected = "[RuleInfo]\r\n0=";
    unsigned sum = 0;
    char hex[3];
    for (std::uint8_t b : rule) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        expected += hex;
        sum += b;
    }
    std::snprintf(hex, sizeof hex, "%02X", sum & 0xFF);
    expected += hex;
    expected += "\r\n";
    EXPECT_EQ(test_support::ReadFile(dir.Join("vtldata.ini")), expected);

    std::array<std::uint8_t, 136> back{};
    ASSERT_TRUE(ini.GetStruct("ruleinfo", "0", back));
    EXPECT_EQ(back, rule);

    // A struct of another length does not read back, nor does a missing key.
    std::array<std::uint8_t, 135> shorter{};
    std::array<std::uint8_t, 137> longer{};
    EXPECT_FALSE(ini.GetStruct("RuleInfo", "0", shorter));
    EXPECT_FALSE(ini.GetStruct("RuleInfo", "0", longer));
    EXPECT_FALSE(ini.GetStruct("RuleInfo", "1", back));
}

TEST(ProfileStruct, ABadChecksumInTheFileFailsTheRead) {
    test_support::TempDir dir("vtl-struct");
    const std::string path = dir.WriteFile("vtldata.ini", "[Preferences]\nReportFont=0C0000000D\n");
    Profile ini(path);
    std::array<std::uint8_t, 4> font{};
    EXPECT_FALSE(ini.GetStruct("Preferences", "ReportFont", font));  // sum is 0C, not 0D
    dir.WriteFile("vtldata.ini", "[Preferences]\nReportFont=0C0000000C\n");
    EXPECT_TRUE(ini.GetStruct("Preferences", "ReportFont", font));
    EXPECT_EQ(font, (std::array<std::uint8_t, 4>{0x0C, 0, 0, 0}));
}

}  // namespace
}  // namespace platform::profile
