// The subnets that head the capture file: the Subnets value, else the adapter's own, by family.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "diag/subnet_list.h"
#include "platform/net/interfaces.h"
#include "platform/runtime/machine_family.h"
#include "tests/diag/diag_fixture.h"

namespace {

using diag_test::DiagTest;
using diag_test::Ip;
using diag_test::ReadText;

platform::net::Interface Iface(const char* name, std::vector<std::pair<const char*, const char*>> addresses) {
    platform::net::Interface i;
    i.name = name;
    i.up = true;
    for (const auto& [address, mask] : addresses) i.addresses.push_back({Ip(address), Ip(mask)});
    return i;
}

bool operator==(const Subnet& a, const Subnet& b) {
    return a.address == b.address && a.mask == b.mask && a.flag == b.flag;
}

// 192.168.(i+1).0/24.
std::string Item(unsigned i) {
    char text[32];
    std::snprintf(text, sizeof(text), "0:%xa8c0:ffffff", i + 1);
    return text;
}

class SubnetListTest : public DiagTest {
protected:
    void SetUp() override { ASSERT_TRUE(report_.Open(diag::kReportFileName)); }
};

TEST_F(SubnetListTest, subnets_come_from_the_value_or_from_the_adapter) {
    const platform::net::ScopedInterfaceList interfaces(
        {Iface("eth0", {}), Iface("eth1", {{"10.1.2.3", "255.255.0.0"}, {"10.9.9.9", "255.0.0.0"}}),
         Iface("eth2", {{"172.16.5.6", "255.255.240.0"}, {"192.168.50.1", "255.255.255.0"}})});
    std::string many;
    for (unsigned i = 0; i < 250; ++i) many += (i == 0 ? "" : ",") + Item(i);
    struct Case {
        const char* what;
        std::optional<std::string> subnets;
        std::optional<std::string> adapter_ip;
        std::size_t count;
        std::optional<Subnet> first;
        bool adapter_not_found = false;
    };
    const Case cases[] = {
        {"the value's items, a bad one skipped", "0:1a8c0:ffffff,junk,1:a0a:ffff,2:3", std::nullopt, 2,
         Subnet{Ip("192.168.1.0"), Ip("255.255.255.0"), 0}},
        {"250 items keep 199", many, std::nullopt, 199, Subnet{Ip("192.168.1.0"), Ip("255.255.255.0"), 0}},
        {"no value, no AdapterIP: the first interface with an address", std::nullopt, std::nullopt, 1,
         Subnet{Ip("10.1.2.3"), Ip("255.255.0.0"), 0}},
        {"an empty value and an empty AdapterIP", "", "", 1, Subnet{Ip("10.1.2.3"), Ip("255.255.0.0"), 0}},
        {"AdapterIP of the third interface's second address picks its first", std::nullopt, "192.168.50.1", 1,
         Subnet{Ip("172.16.5.6"), Ip("255.255.240.0"), 0}},
        {"an unknown AdapterIP", std::nullopt, "10.200.0.1", 0, std::nullopt, true},
        {"an AdapterIP that is no address", std::nullopt, "eth1", 0, std::nullopt, true},
        {"the value wins over AdapterIP", "0:a0a:ffff", "10.200.0.1", 1, Subnet{Ip("10.10.0.0"), Ip("255.255.0.0"), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::registry::Key setup = machine_root_.SetupKey();
        setup.DeleteValue("Subnets");
        setup.DeleteValue("AdapterIP");
        if (c.subnets) setup.SetString("Subnets", *c.subnets);
        if (c.adapter_ip) setup.SetString("AdapterIP", *c.adapter_ip);
        const std::size_t before = ReadText(ReportPath()).size();

        const std::vector<Subnet> subnets = diag::LoadSubnets(report_, std::nullopt);
        EXPECT_EQ(subnets.size(), c.count);
        if (c.first && !subnets.empty()) {
            EXPECT_TRUE(subnets.front() == *c.first);
        }
        EXPECT_EQ(ReadText(ReportPath()).substr(before), c.adapter_not_found ? "Adapter not found\n" : "");
    }
}

TEST_F(SubnetListTest, the_windows_95_family_takes_the_transport_adapters_network) {
    ASSERT_TRUE(platform::runtime::SetMachineFamily(platform::runtime::MachineFamily::kWindows95));
    const platform::net::ScopedInterfaceList interfaces({Iface("eth1", {{"10.1.2.3", "255.255.0.0"}})});
    const Subnet fallback{Ip("192.168.7.0"), Ip("255.255.255.0"), 0};
    std::vector<Subnet> subnets = diag::LoadSubnets(report_, fallback);
    ASSERT_EQ(subnets.size(), 1u);
    EXPECT_TRUE(subnets.front() == fallback);
    EXPECT_TRUE(diag::LoadSubnets(report_, std::nullopt).empty());
    machine_root_.SetSetupString("Subnets", "1:a0a:ffff");
    subnets = diag::LoadSubnets(report_, fallback);
    ASSERT_EQ(subnets.size(), 1u);
    EXPECT_EQ(subnets.front().flag, 1u);
    EXPECT_EQ(ReadText(ReportPath()), "");
}

}  // namespace
