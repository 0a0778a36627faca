// The demo's --subnets list in the registry's `Subnets` form, read back as the engine reads it.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>

#include "include/vtldata/subnets_text.h"
#include "tools/demo_support/subnets_text.h"

namespace {

struct Case {
    const char* list;
    const char* value;
};

TEST(SubnetsTextTest, networks_become_flag_0_entries_of_little_endian_hexadecimal) {
    const Case cases[] = {
        {"192.0.2.0/24", "0:200c0:ffffff"},  // the demo's own office LAN
        {"192.168.1.0/24", "0:1a8c0:ffffff"},
        {"192.0.2.0/24,198.51.100.0/25", "0:200c0:ffffff,0:6433c6:80ffffff"},
        {"10.1.2.3/16", "0:10a:ffff"},  // host bits go
        {"1.2.3.4/32", "0:4030201:ffffffff"},
        {"0.0.0.0/0", "0:0:0"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> value = demo::SubnetsValue(c.list);
        ASSERT_TRUE(value.has_value()) << c.list;
        EXPECT_EQ(*value, c.value) << c.list;
    }
}

TEST(SubnetsTextTest, engine_reads_back_each_network_and_mask) {
    const std::optional<std::string> value = demo::SubnetsValue("192.0.2.0/24,203.0.113.128/26");
    ASSERT_TRUE(value.has_value());
    const std::vector<Subnet> entries = vtldata::ParseSubnetsText(*value);
    ASSERT_EQ(entries.size(), 2u);
    const auto bytes = [](const char* dotted) {
        in_addr a{};
        ::inet_pton(AF_INET, dotted, &a);
        std::uint32_t memory = 0;
        std::memcpy(&memory, &a, 4);
        return memory;
    };
    EXPECT_EQ(entries[0].address, bytes("192.0.2.0"));
    EXPECT_EQ(entries[0].mask, bytes("255.255.255.0"));
    EXPECT_EQ(entries[0].flag, 0u);
    EXPECT_EQ(entries[1].address, bytes("203.0.113.128"));
    EXPECT_EQ(entries[1].mask, bytes("255.255.255.192"));
    EXPECT_EQ(entries[1].flag, 0u);
}

TEST(SubnetsTextTest, malformed_lists_are_refused) {
    for (const char* list : {"", "192.168.1.0", "192.168.1.0/33", "192.168.1/24", "a.b.c.d/8", "192.168.1.0/24,",
                             "192.168.1.0/2x", "192.168.1.0/-1", ",192.168.1.0/24", "::1/128"}) {
        EXPECT_FALSE(demo::SubnetsValue(list).has_value()) << list;
    }
}

}  // namespace
