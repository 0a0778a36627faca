// The report's system, processor and network lines from given facts.

#include <gtest/gtest.h>

#include "diag/network_section.h"
#include "diag/system_section.h"
#include "platform/net/interfaces.h"
#include "tests/diag/diag_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using diag_test::Ip;

TEST(SystemSection, versions_come_from_the_kernel_release) {
    struct Case {
        const char* release;
        unsigned long major, minor, build;
    };
    const Case cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0},
        {"5.10.178-1", 5, 10, 178},
        {"4.19", 4, 19, 0},
        {"6.8.12+rpt-rpi-v8", 6, 8, 12},
        {"", 0, 0, 0},
        {"unknown", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const diag::KernelVersion v = diag::ParseKernelRelease(c.release);
        EXPECT_EQ(v.major, c.major) << c.release;
        EXPECT_EQ(v.minor, c.minor) << c.release;
        EXPECT_EQ(v.build, c.build) << c.release;
    }
}

TEST(SystemSection, processors_are_numbered_as_support_knows_them) {
    struct Case {
        const char* machine;
        std::uint16_t architecture;
        std::uint32_t type;
    };
    const Case cases[] = {
        {"x86_64", 9, 8664}, {"i686", 0, 586}, {"i386", 0, 586}, {"aarch64", 12, 0}, {"riscv64", 0xFFFF, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(diag::ProcessorOf(c.machine).architecture, c.architecture) << c.machine;
        EXPECT_EQ(diag::ProcessorOf(c.machine).type, c.type) << c.machine;
    }
}

TEST(SystemSection, lines_in_the_order_support_reads_them) {
    diag::SystemFacts facts;
    facts.kernel_release = "6.1.0-18-amd64";
    facts.machine = "x86_64";
    facts.os_release = "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n";
    facts.processors = 4;
    EXPECT_EQ(diag::SystemSectionLines(facts),
              (Lines{"Platform ID: 2", "OS Version 6.1", "Build Number 0", "Debian GNU/Linux 12 (bookworm)",
                     "System Info", "Processor Architecture: 9", "Number of Processors:   4",
                     "Processor Type:         8664"}));
    facts.windows95_family = true;
    facts.os_release = "PRETTY_NAME=Plain\n";
    const Lines lines = diag::SystemSectionLines(facts);
    EXPECT_EQ(lines[0], "Platform ID: 1");
    EXPECT_EQ(lines[3], "Plain");
    facts.os_release.clear();
    EXPECT_EQ(diag::SystemSectionLines(facts)[3], "");
}

TEST(NetworkSection, every_interface_is_listed_loopback_and_down_ones_marked) {
    platform::net::Interface lo;
    lo.name = "lo";
    lo.index = 1;
    lo.up = true;
    lo.loopback = true;
    lo.addresses = {{Ip("127.0.0.1"), Ip("255.0.0.0")}};
    platform::net::Interface eth;
    eth.name = "eth0";
    eth.index = 2;
    eth.up = true;
    eth.has_hardware_address = true;
    eth.hardware_address = {0x02, 0x00, 0x5e, 0x10, 0xab, 0x0f};
    eth.addresses = {{Ip("192.168.1.10"), Ip("255.255.255.0")}, {Ip("10.0.0.1"), Ip("255.0.0.0")}};
    eth.default_gateway = Ip("192.168.1.1");
    platform::net::Interface down;
    down.name = "wlan0";
    down.index = 3;
    platform::net::Interface tunnel;
    tunnel.name = "tun0";
    tunnel.index = 4;
    tunnel.up = true;
    tunnel.point_to_point = true;
    tunnel.addresses = {{Ip("10.8.0.2"), Ip("255.255.255.255")}};

    EXPECT_EQ(diag::NetworkSectionLines({lo, eth, down, tunnel}),
              (Lines{"Network Interfaces",
                     "Interface lo, Index 1: up, loopback",
                     "    IP Address: 127.0.0.1  Subnet Mask: 255.0.0.0",
                     "Interface eth0, Index 2: up",
                     "    Hardware Address: 02-00-5E-10-AB-0F",
                     "    IP Address: 192.168.1.10  Subnet Mask: 255.255.255.0",
                     "    IP Address: 10.0.0.1  Subnet Mask: 255.0.0.0",
                     "    Default Gateway: 192.168.1.1",
                     "Interface wlan0, Index 3: down",
                     "    No IP Address",
                     "Interface tun0, Index 4: up, point-to-point",
                     "    IP Address: 10.8.0.2  Subnet Mask: 255.255.255.255"}));

    // The system's list goes through the same lines.
    const platform::net::ScopedInterfaceList only({eth});
    EXPECT_EQ(diag::NetworkSectionLines(), diag::NetworkSectionLines({eth}));
}

}  // namespace
