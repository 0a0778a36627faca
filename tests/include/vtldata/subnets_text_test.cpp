#include <string>
#include <vector>

#include "include/vtldata/subnets_text.h"
#include "tests/engine/net/subnet_test_util.h"

namespace {

using vtldata::ParseSubnetsText;
using engine_test::Net;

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
            EXPECT_TRUE(engine_test::operator==(got[i], c.expected[i])) << c.text << " entry " << i;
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

}  // namespace
