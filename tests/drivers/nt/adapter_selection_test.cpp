// The adapter walk: by name, by address, the fallback to the first interface with an address,
// the interfaces passed over, the entries kept for the event log, and the walk's own events.
#include "drivers/nt/adapter_selection.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/log/event_log.h"
#include "tests/drivers/nt/fake_interfaces.h"
#include "tests/support/machine_root.h"

namespace {

using driver::AdapterPreference;
using driver::ChooseInterface;
using driver::DriverEventLog;
using driver_test::FakeInterface;
using platform::net::Interface;

struct SelectionCase {
    const char* what;
    std::vector<Interface> interfaces;
    AdapterPreference preference;
    const char* selected;  // nullptr: none
    std::uint32_t number;
    const char* address;   // the selected address
    std::vector<std::string> entries;
    std::uint32_t walked;
};

std::vector<Interface> Many(std::size_t without_address) {
    std::vector<Interface> list;
    for (unsigned i = 0; i < without_address; ++i) list.push_back(FakeInterface("dummy" + std::to_string(i), 10 + i));
    list.push_back(FakeInterface("eth9", 99, {{"10.9.0.1"}}));
    return list;
}

const std::vector<Interface> kTwo = {FakeInterface("eth0", 2, {{"10.0.0.2", "255.255.255.0", true}}),
                                     FakeInterface("eth1", 3, {{"10.0.1.2", "255.255.0.0"}})};

TEST(AdapterSelection, selection_table) {
    const SelectionCase cases[] = {
        {"by name, without case", kTwo, {"ETH1", ""}, "eth1", 2, "10.0.1.2", {"eth0,0", "eth1,0,10.0.1.2"}, 2},
        {"by address", kTwo, {"", "10.0.1.2"}, "eth1", 2, "10.0.1.2", {"eth0,1,10.0.0.2", "eth1,0,10.0.1.2"}, 2},
        {"no preference: the first with an address", kTwo, {"", ""}, "eth0", 1, "10.0.0.2", {"eth0,1,10.0.0.2"}, 1},
        {"unknown name: the second walk takes the first with an address", kTwo, {"wlan7", ""}, "eth0", 1,
         "10.0.0.2", {"eth0,1,10.0.0.2"}, 1},
        {"an unknown name never falls back to the address", kTwo, {"wlan7", "10.0.1.2"}, "eth0", 1, "10.0.0.2",
         {"eth0,1,10.0.0.2"}, 1},
        {"unknown address", kTwo, {"", "10.0.3.3"}, "eth0", 1, "10.0.0.2", {"eth0,1,10.0.0.2"}, 1},
        {"an address that is no dotted address", kTwo, {"", "10.0.1"}, "eth0", 1, "10.0.0.2", {"eth0,1,10.0.0.2"}, 1},
        {"named adapter without an address",
         {FakeInterface("eth0", 2), FakeInterface("eth1", 3, {{"192.168.5.9"}})},
         {"eth0", ""}, "eth1", 2, "192.168.5.9", {"eth0,0", "eth1,0,192.168.5.9"}, 2},
        {"several addresses: the first counts",
         {FakeInterface("eth0", 2, {{"10.0.0.2"}, {"10.9.9.9", "255.0.0.0"}})},
         {"", "10.9.9.9"}, "eth0", 1, "10.0.0.2", {"eth0,1,10.0.0.2"}, 1},
        {"loopback and down interfaces are passed over",
         {FakeInterface("lo", 1, {{"127.0.0.1", "255.0.0.0"}}, true, true), FakeInterface("eth0", 2, {{"10.0.0.2"}}, false),
          FakeInterface("eth1", 3, {{"10.0.1.2"}})},
         {"eth0", ""}, "eth1", 1, "10.0.1.2", {"eth1,0,10.0.1.2"}, 1},
        {"more than 8: 8 kept, all counted", Many(10), {"", ""}, "eth9", 11, "10.9.0.1",
         {"dummy0,0", "dummy1,0", "dummy2,0", "dummy3,0", "dummy4,0", "dummy5,0", "dummy6,0", "dummy7,0"}, 11},
        {"no interface with an address", {FakeInterface("eth0", 2), FakeInterface("eth1", 3)}, {"", ""}, nullptr, 0,
         nullptr, {"eth0,0", "eth1,0"}, 2},
        {"an entry is cut at 49 characters",
         {FakeInterface("an-interface-name-much-longer-than-any-real-one", 2, {{"10.200.200.200"}})},
         {"", ""}, "an-interface-name-much-longer-than-any-real-one", 1, "10.200.200.200",
         {"an-interface-name-much-longer-than-any-real-one,0"}, 1},
    };
    platform::capture::ScopedAddressDetails details(driver_test::FakeDetails({"10.0.0.2"}));
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        platform::net::ScopedInterfaceList list(c.interfaces);
        platform::log::EventLogCapture events;
        DriverEventLog log;
        const auto selected = ChooseInterface(c.preference, log);
        if (c.selected == nullptr) {
            EXPECT_FALSE(selected.has_value());
        } else {
            ASSERT_TRUE(selected.has_value());
            EXPECT_EQ(selected->iface.name, c.selected);
            EXPECT_EQ(selected->number, c.number);
            EXPECT_EQ(selected->address, ntohl(driver_test::Ipv4(c.address)));
        }
        EXPECT_EQ(log.adapters(), c.entries);
        EXPECT_EQ(log.walked(), c.walked);
        EXPECT_EQ(log.selected(), c.number);
        // A walk that only finds or misses an adapter logs nothing.
        EXPECT_TRUE(events.Entries().empty());
        EXPECT_EQ(log.load_status(), 0u);
    }
}

TEST(AdapterSelection, selected_adapter_carries_its_mask_for_the_local_network) {
    platform::capture::ScopedAddressDetails details(driver_test::FakeDetails({}));
    platform::net::ScopedInterfaceList list(kTwo);
    DriverEventLog log;
    const auto selected = ChooseInterface({"eth1", ""}, log);
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(selected->address, 0x0A000102u);
    EXPECT_EQ(selected->mask, 0xFFFF0000u);
}

TEST(AdapterSelection, unreadable_interface_list_logs_102_in_each_walk) {
    platform::net::SetInterfaceLister([](std::vector<Interface>*) { return EACCES; });
    platform::log::EventLogCapture events;
    DriverEventLog log;
    log.SetConfigured("eth1");
    EXPECT_FALSE(ChooseInterface({"eth1", ""}, log).has_value());
    platform::net::SetInterfaceLister({});
    const std::vector<platform::log::EventLogEntry> expected = {
        {"vtlsrv", 0xC0000033, {"102,738,C0000033,0,0,eth1"}},
        {"vtlsrv", 0xC0000033, {"102,738,C0000033,0,0,eth1"}},
    };
    EXPECT_EQ(events.Entries(), expected);
    EXPECT_EQ(log.load_status(), 0xC0000033u);
}

TEST(AdapterSelection, unreadable_details_log_105_and_end_the_walk_after_that_entry) {
    platform::capture::ScopedAddressDetails details(driver_test::FakeDetails({}, {"10.0.1.2"}));
    platform::net::ScopedInterfaceList list({FakeInterface("eth0", 2), FakeInterface("eth1", 3, {{"10.0.1.2"}}),
                                             FakeInterface("eth2", 4, {{"10.0.2.2"}})});
    platform::log::EventLogCapture events;
    DriverEventLog log;
    EXPECT_FALSE(ChooseInterface({"", ""}, log).has_value());
    const std::vector<platform::log::EventLogEntry> expected = {
        {"vtlsrv", 0xC0000033, {"eth0,0"}},
        {"vtlsrv", 0xC0000035, {"105,832,C0000035,1,0,"}},
    };
    EXPECT_EQ(events.Entries(), expected);
    // eth2 was never walked.
    EXPECT_EQ(log.adapters(), (std::vector<std::string>{"eth0,0", "eth1,0"}));
    EXPECT_EQ(log.walked(), 2u);
}

TEST(AdapterSelection, dotted_addresses) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> address;
    };
    const Case cases[] = {
        {"192.168.1.2", 0xC0A80102}, {"0.0.0.0", 0},         {"255.255.255.255", 0xFFFFFFFF},
        {"010.001.000.009", 0x0A010009}, {"256.1.1.1", {}},  {"1.2.3", {}},
        {"1.2.3.4.5", {}},           {"1.2.3.4 ", {}},       {" 1.2.3.4", {}},
        {"1..3.4", {}},              {"a.b.c.d", {}},        {"", {}},
        {"1.2.3.-4", {}},            {"0001.2.3.4", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(driver::ParseDottedAddress(c.text), c.address) << c.text;
}

class AdapterPreferenceTest : public test_support::MachineRootTest {};

TEST_F(AdapterPreferenceTest, name_wins_and_both_hold_at_most_39_characters) {
    EXPECT_EQ(driver::ReadAdapterPreference().adapter_name, "");
    machine_root_.SetSetupString("AdapterIP", "10.0.0.2");
    EXPECT_EQ(driver::ReadAdapterPreference().adapter_ip, "10.0.0.2");
    machine_root_.SetSetupString("AdapterName", std::string(45, 'n'));
    const AdapterPreference preference = driver::ReadAdapterPreference();
    EXPECT_EQ(preference.adapter_name, std::string(39, 'n'));
    // Read only when `AdapterName` is empty.
    EXPECT_EQ(preference.adapter_ip, "");
    machine_root_.SetSetupString("AdapterName", "");
    machine_root_.SetSetupString("AdapterIP", std::string(40, '1'));
    EXPECT_EQ(driver::ReadAdapterPreference().adapter_ip, std::string(39, '1'));
}

}  // namespace
