#include "platform/net/interfaces.h"

#include <gtest/gtest.h>

namespace {

using platform::net::Interface;

uint32_t Ip(const char* text) {
    uint32_t a = 0;
    EXPECT_TRUE(platform::net::ParseIpv4(text, &a)) << text;
    return a;
}

Interface Make(const char* name, bool up, bool loopback, const char* address = nullptr) {
    Interface i;
    i.name = name;
    i.up = up;
    i.loopback = loopback;
    if (address != nullptr) i.addresses.push_back({Ip(address), Ip("255.255.255.0")});
    return i;
}

TEST(NetInterfaces, MachineInterfacesNeverGiveLoopbackOrDown) {
    platform::net::ScopedInterfaceList fake({
        Make("lo", true, true, "127.0.0.1"),
        Make("eth0", false, false, "10.0.0.5"),
        Make("eth1", true, false, "192.168.1.7"),
        Make("lo2", false, true, "127.0.0.2"),
        Make("wlan0", true, false),
    });
    std::vector<Interface> mine;
    ASSERT_EQ(platform::net::MachineInterfaces(&mine), 0);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].name, "eth1");
    EXPECT_EQ(mine[1].name, "wlan0");

    std::vector<Interface> all;
    ASSERT_EQ(platform::net::ListAllInterfaces(&all), 0);
    EXPECT_EQ(all.size(), 5u);
}

TEST(NetInterfaces, FailingEnumerationIsReported) {
    platform::net::SetInterfaceLister([](std::vector<Interface>*) { return EACCES; });
    std::vector<Interface> mine{Make("stale", true, false)};
    EXPECT_EQ(platform::net::MachineInterfaces(&mine), EACCES);
    EXPECT_TRUE(mine.empty());
    platform::net::SetInterfaceLister({});
}

TEST(NetInterfaces, SystemListHasLoopbackButMachineListDoesNot) {
    std::vector<Interface> all;
    ASSERT_EQ(platform::net::ListAllInterfaces(&all), 0);
    bool saw_loopback = false;
    for (const Interface& i : all) {
        EXPECT_GT(i.index, 0u) << i.name;
        if (!i.loopback) continue;
        saw_loopback = true;
        ASSERT_FALSE(i.addresses.empty());
        EXPECT_EQ(i.addresses[0].address, Ip("127.0.0.1"));
        EXPECT_EQ(i.addresses[0].mask, Ip("255.0.0.0"));
    }
    EXPECT_TRUE(saw_loopback);

    std::vector<Interface> mine;
    ASSERT_EQ(platform::net::MachineInterfaces(&mine), 0);
    for (const Interface& i : mine) {
        EXPECT_FALSE(i.loopback) << i.name;
        EXPECT_TRUE(i.up) << i.name;
    }
}

TEST(NetInterfaces, DottedTextRoundTrips) {
    const uint32_t a = Ip("192.168.1.0");
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&a);
    EXPECT_EQ(bytes[0], 192);  // network byte order, as in a packet
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(platform::net::FormatIpv4(a), "192.168.1.0");
    uint32_t out = 0;
    for (const char* bad : {"", "1.2.3", "1.2.3.256", "a.b.c.d", " 1.2.3.4"}) {
        EXPECT_FALSE(platform::net::ParseIpv4(bad, &out)) << bad;
    }
}

}  // namespace
