// The `Subnets` value's text: what the engine reads of it, and what the writer makes of a list.

#include "include/vtldata/subnets_text.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using vtldata::FormatSubnetsText;
using vtldata::ParseSubnetsText;

// An address in memory form: network byte order, first octet first.
uint32_t Ip(const char* dotted) {
    in_addr a{};
    EXPECT_EQ(inet_pton(AF_INET, dotted, &a), 1) << dotted;
    return a.s_addr;
}

Subnet Net(const char* address, const char* mask, uint32_t flag = 0) {
    return Subnet{Ip(address), Ip(mask), flag};
}

bool Same(const Subnet& a, const Subnet& b) {
    return a.address == b.address && a.mask == b.mask && a.flag == b.flag;
}

struct ParseCase {
    const char* text;
    std::vector<Subnet> expected;
};

TEST(SubnetsText, ParseCases) {
    const ParseCase cases[] = {
        {"0:1a8c0:ffffff,1:10a:ffff",
         {Net("192.168.1.0", "255.255.255.0", 0), Net("10.1.0.0", "255.255.0.0", 1)}},
        {"666:0:0,1:10a:ffff", {Net("0.0.0.0", "0.0.0.0", 666), Net("10.1.0.0", "255.255.0.0", 1)}},
        // malformed entries are skipped, the rest read on
        {"junk,0:1a8c0:ffffff,2:zz:ff,3:10a,1:10a:ffff",
         {Net("192.168.1.0", "255.255.255.0", 0), Net("10.1.0.0", "255.255.0.0", 1)}},
        // an empty field is a malformed entry; the end of the text after a comma ends the list
        {"0:1a8c0:ffffff,,1:10a:ffff",
         {Net("192.168.1.0", "255.255.255.0", 0), Net("10.1.0.0", "255.255.0.0", 1)}},
        {"0:1a8c0:ffffff,", {Net("192.168.1.0", "255.255.255.0", 0)}},
        {"", {}},
        {",0:1a8c0:ffffff", {Net("192.168.1.0", "255.255.255.0", 0)}},
        // read as the C library reads "%u:%lx:%lx": blanks before a number, 0x, either case
        {" 0: 0x1A8C0:FFFFFF", {Net("192.168.1.0", "255.255.255.0", 0)}},
        {"0 :1a8c0:ffffff", {}},
        // a number beyond 32 bits makes the entry bad
        {"0:1ffffffff:ffffff,0:1a8c0:ffffff", {Net("192.168.1.0", "255.255.255.0", 0)}},
    };
    for (const ParseCase& c : cases) {
        const std::vector<Subnet> got = ParseSubnetsText(c.text);
        ASSERT_EQ(got.size(), c.expected.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(Same(got[i], c.expected[i])) << c.text << " entry " << i;
        }
    }
}

TEST(SubnetsText, AtMost199EntriesAreRead) {
    std::string text;
    for (int i = 0; i < 250; ++i) {
        if (i > 0) text += ",";
        text += std::to_string(i % 3) + ":" + std::to_string(i) + ":ffffff";
    }
    const std::vector<Subnet> got = ParseSubnetsText(text);
    ASSERT_EQ(got.size(), 199u);
    EXPECT_EQ(got[198].flag, 198u % 3);
}

struct FormatCase {
    std::vector<Subnet> entries;
    const char* text;
};

TEST(SubnetsText, WriterGivesLowerCaseHexWithoutLeadingZerosFirstOctetLowest) {
    const FormatCase cases[] = {
        {{Net("192.168.1.10", "255.255.255.0", 0)}, "0:a01a8c0:ffffff"},
        {{Net("10.1.0.0", "255.255.0.0", 1)}, "1:10a:ffff"},
        {{Net("0.0.0.0", "0.0.0.0", 666)}, "666:0:0"},
        {{Net("1.0.0.0", "255.0.0.0", 0)}, "0:1:ff"},
        {{Net("255.255.255.255", "255.255.255.255", 4294967295u)},
         "4294967295:ffffffff:ffffffff"},
        {{Net("192.168.1.0", "255.255.255.0", 0), Net("10.1.0.0", "255.255.0.0", 1)},
         "0:1a8c0:ffffff,1:10a:ffff"},
        {{}, ""},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatSubnetsText(c.entries), c.text);
    }
}

TEST(SubnetsText, The199EntriesTheReaderTakesComeBackEqual) {
    std::vector<Subnet> entries;
    for (uint32_t i = 0; i < vtldata::kMaxSubnetsInText; ++i) {
        // Every byte position takes zero and non-zero values, so no digit is lost or padded.
        const uint8_t a[4] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7),
                              static_cast<uint8_t>(i % 3 == 0 ? 0 : 200 + i % 50),
                              static_cast<uint8_t>(255 - i)};
        const uint8_t m[4] = {255, static_cast<uint8_t>(i % 2 ? 255 : 0), 0,
                              static_cast<uint8_t>(i % 5 == 0 ? 128 : 0)};
        Subnet s{};
        std::memcpy(&s.address, a, 4);
        std::memcpy(&s.mask, m, 4);
        s.flag = i % 4 == 0 ? vtldata::kDetectSubnetsFlag : i;
        entries.push_back(s);
    }
    const std::vector<Subnet> back = ParseSubnetsText(FormatSubnetsText(entries));
    ASSERT_EQ(back.size(), entries.size());
    for (size_t i = 0; i < back.size(); ++i) EXPECT_TRUE(Same(back[i], entries[i])) << i;
}

}  // namespace
