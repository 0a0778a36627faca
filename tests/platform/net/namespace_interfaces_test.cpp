// The system enumeration inside a network namespace that the test makes itself, with a dummy
// interface, an address and a default route of its own.
#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

#include "platform/net/interfaces.h"
#include "platform/process/child_process.h"

namespace {

using platform::net::Interface;
using platform::process::ChildProcess;

bool RunIp(const std::vector<std::string>& args) {
    ChildProcess ip;
    if (ip.Start("ip", args) != 0) return false;
    return ip.Wait() == ChildProcess::WaitResult::kEnded && ip.status().exited &&
           ip.status().code == 0;
}

TEST(NetNamespace, VethWithAddressesAndDefaultRoute) {
    std::string skip;
    std::vector<Interface> all;
    std::vector<Interface> mine;
    int error = -1;
    // A network namespace belongs to the thread that made it, and the programs it starts inherit
    // it; the test's other threads stay in the machine's namespace.
    std::thread inside([&] {
        if (unshare(CLONE_NEWNET) != 0) {
            skip = "cannot make a network namespace";
            return;
        }
        if (!RunIp({"link", "add", "vtlveth0", "address", "02:00:00:aa:bb:cc", "type", "veth",
                    "peer", "name", "vtlveth1"}) ||
            !RunIp({"addr", "add", "10.77.1.5/24", "dev", "vtlveth0"}) ||
            !RunIp({"addr", "add", "10.78.0.9/16", "dev", "vtlveth0"}) ||
            !RunIp({"link", "set", "vtlveth0", "up"}) ||
            !RunIp({"link", "set", "vtlveth1", "up"}) ||
            !RunIp({"link", "add", "vtlbridge0", "type", "bridge"}) ||
            !RunIp({"route", "add", "default", "via", "10.77.1.1", "dev", "vtlveth0"})) {
            skip = "cannot set up a veth pair (ip from iproute2)";
            return;
        }
        error = platform::net::ListAllInterfaces(&all);
        if (error == 0) error = platform::net::MachineInterfaces(&mine);
    });
    inside.join();
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_EQ(error, 0);

    ASSERT_EQ(all.size(), 4u);  // lo and the bridge are down
    ASSERT_EQ(mine.size(), 2u);
    const Interface& d = mine[0].name == "vtlveth0" ? mine[0] : mine[1];
    const Interface& peer = mine[0].name == "vtlveth0" ? mine[1] : mine[0];
    EXPECT_EQ(peer.name, "vtlveth1");
    EXPECT_TRUE(peer.addresses.empty());
    EXPECT_EQ(peer.default_gateway, 0u);
    EXPECT_EQ(d.name, "vtlveth0");
    EXPECT_TRUE(d.up);
    EXPECT_FALSE(d.loopback);
    EXPECT_TRUE(d.has_hardware_address);
    EXPECT_EQ(d.hardware_address, (std::array<uint8_t, 6>{0x02, 0x00, 0x00, 0xaa, 0xbb, 0xcc}));
    ASSERT_EQ(d.addresses.size(), 2u);
    EXPECT_EQ(platform::net::FormatIpv4(d.addresses[0].address), "10.77.1.5");
    EXPECT_EQ(platform::net::FormatIpv4(d.addresses[0].mask), "255.255.255.0");
    EXPECT_EQ(platform::net::FormatIpv4(d.addresses[1].address), "10.78.0.9");
    EXPECT_EQ(platform::net::FormatIpv4(d.addresses[1].mask), "255.255.0.0");
    EXPECT_EQ(platform::net::FormatIpv4(d.default_gateway), "10.77.1.1");
}

}  // namespace
