// The settings dialogs' logic without a window: the Network Configuration model over the Setup
// key's `Subnets` and a replaced interface list, the IP Networks list, the detection of the
// machine's networks, the Web Server and Email keys of vtldata.ini and the Options values.

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "admin/admin_strings.h"
#include "admin/network_config.h"
#include "admin/option_settings.h"
#include "admin/server_settings.h"
#include "admin/subnet_detection.h"
#include "include/vtldata/subnets_text.h"
#include "platform/fs/file_system.h"
#include "platform/net/interfaces.h"
#include "platform/registry/registry.h"
#include "platform/runtime/machine_family.h"
#include "tests/admin/admin_fixture.h"

namespace admin {
namespace {

namespace net = platform::net;
using platform::fs::Error;

uint32_t NetIp(const char* text) {
    uint32_t address = 0;
    EXPECT_TRUE(net::ParseIpv4(text, &address)) << text;
    return address;
}

net::Interface NetAdapter(std::string name, std::vector<std::pair<const char*, const char*>> addresses,
                       bool up = true, bool loopback = false) {
    net::Interface i;
    i.name = std::move(name);
    i.up = up;
    i.loopback = loopback;
    for (const auto& [a, m] : addresses) i.addresses.push_back({NetIp(a), NetIp(m)});
    return i;
}

net::Interface NetAdapterWithPairs(std::string name, int pairs) {
    net::Interface i = NetAdapter(std::move(name), {});
    for (int n = 0; n < pairs; ++n) {
        i.addresses.push_back({NetIp(("10.0." + std::to_string(n / 250) + "." + std::to_string(n % 250 + 1)).c_str()),
                               NetIp("255.255.255.0")});
    }
    return i;
}

void OverwriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string NetworkLine(const char* address, const char* mask) { return std::string(address) + "\t" + mask; }

class SettingsTest : public admin_test::AdminTest {
protected:
    std::string Subnets() const {
        return machine_root_.SetupKey().GetString(kSubnetsValue).value_or("<missing>");
    }
    std::string Message(uint32_t id) const { return LoadAdminString(id); }

    admin_test::MessageBoxRecorder boxes_{[this] { return Log(); }};
};

// --- Network Configuration -------------------------------------------------------------------

TEST_F(SettingsTest, a_detection_entry_opens_in_auto_mode_with_the_detected_network_and_the_added_ones) {
    machine_root_.SetSetupString(kSubnetsValue, "666:a01a8c0:ffffff,1:1410ac:ffff");
    net::ScopedInterfaceList interfaces({NetAdapter("eth0", {{"10.1.2.3", "255.0.0.0"}})});

    NetworkConfigModel model;
    EXPECT_FALSE(model.Open());
    EXPECT_TRUE(model.auto_detect);
    EXPECT_FALSE(model.fields_enabled);
    EXPECT_EQ(model.address_text, "10.1.2.3");
    EXPECT_EQ(model.mask_text, "255.0.0.0");
    EXPECT_TRUE(model.AdvancedEnabled());

    IpNetworksModel networks(model.AdditionalNetworks(), kMaxAdditionalNetworks);
    networks.Open();
    ASSERT_EQ(networks.lines.size(), 1u);
    EXPECT_EQ(networks.lines[0].text, NetworkLine("172.16.20.0", "255.255.0.0"));
    EXPECT_EQ(networks.lines[0].flag, 1u);
    EXPECT_EQ(networks.selection, 0);
    EXPECT_TRUE(boxes_.Texts().empty());

    // OK keeps the request to detect and the added network.
    EXPECT_EQ(model.Save(), NetworkConfigModel::SaveResult::kSaved);
    EXPECT_EQ(Subnets(), "666:302010a:ff,1:1410ac:ffff");
}

TEST_F(SettingsTest, the_value_is_read_and_written_with_the_shared_reader_and_writer) {
    net::ScopedInterfaceList interfaces(std::vector<net::Interface>{});
    struct Case {
        const char* stored;
        const char* written_after_ok;
    } cases[] = {
        // A token that does not scan is dropped, and OK writes the list without it.
        {"0:1a8c0:ffffff,junk,1:1410ac:ffff", "0:1a8c0:ffffff,1:1410ac:ffff"},
        // Empty items are skipped.
        {"0:1a8c0:ffffff,,,1:1410ac:ffff,", "0:1a8c0:ffffff,1:1410ac:ffff"},
        // Without a detection entry the first entry is the machine's own network.
        {"0:1a8c0:ffffff,1:10:ff", "0:1a8c0:ffffff,1:10:ff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        machine_root_.SetSetupString(kSubnetsValue, c.stored);
        NetworkConfigModel model;
        model.Open();
        EXPECT_FALSE(model.auto_detect);
        EXPECT_EQ(model.address_text, "192.168.1.0");
        EXPECT_EQ(model.Save(), NetworkConfigModel::SaveResult::kSaved);
        EXPECT_EQ(Subnets(), c.written_after_ok);
    }
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(SettingsTest, without_a_value_the_dialog_opens_in_manual_mode_and_writes_the_fields_octets_lowest_first) {
    net::ScopedInterfaceList interfaces({NetAdapter("eth0", {{"10.1.2.3", "255.0.0.0"}})});
    NetworkConfigModel model;
    EXPECT_FALSE(model.Open());
    EXPECT_FALSE(model.auto_detect);
    EXPECT_TRUE(model.fields_enabled);
    EXPECT_EQ(model.address_text, "");
    EXPECT_EQ(model.mask_text, "");
    EXPECT_FALSE(model.AdvancedEnabled());
    EXPECT_EQ(model.count, 1);

    model.address_text = "192.168.1.10";
    EXPECT_FALSE(model.AdvancedEnabled());
    model.mask_text = "255.255.255.0";
    EXPECT_TRUE(model.AdvancedEnabled());
    EXPECT_EQ(model.Save(), NetworkConfigModel::SaveResult::kSaved);
    EXPECT_EQ(Subnets(), "0:a01a8c0:ffffff");
    EXPECT_TRUE(boxes_.Texts().empty());

    // An entry 0 of 0.0.0.0 shows as empty fields; the added networks stay.
    machine_root_.SetSetupString(kSubnetsValue, "0:0:0,1:1410ac:ffff");
    NetworkConfigModel zero;
    EXPECT_FALSE(zero.Open());
    EXPECT_FALSE(zero.auto_detect);
    EXPECT_EQ(zero.address_text, "");
    EXPECT_EQ(zero.mask_text, "");
    EXPECT_EQ(zero.count, 2);
}

TEST_F(SettingsTest, an_unscannable_or_over_long_field_keeps_the_dialog_open_with_its_message) {
    net::ScopedInterfaceList interfaces(std::vector<net::Interface>{});
    machine_root_.SetSetupString(kSubnetsValue, "0:1a8c0:ffffff");
    const std::string too_long = "Please enter no more than 15 characters.";
    struct Case {
        const char* address;
        const char* mask;
        AddressField field;
        std::string message;
    } cases[] = {
        {"", "255.255.255.0", AddressField::kAddress, Message(kIdsInvalidAddress)},
        {"0.0.0.0", "255.255.255.0", AddressField::kAddress, Message(kIdsInvalidAddress)},
        {"192.168.1", "255.255.255.0", AddressField::kAddress, Message(kIdsInvalidAddress)},
        {"300.1.1.1", "255.255.255.0", AddressField::kAddress, Message(kIdsInvalidAddress)},
        {"192.168.1.1", "255.255.255.", AddressField::kMask, Message(kIdsInvalidMask)},
        {"192.168.001.0001", "255.255.255.0", AddressField::kAddress, too_long},
        {"192.168.1.1", "255.255.255.0000", AddressField::kMask, too_long},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " / " + c.mask);
        NetworkConfigModel model;
        model.Open();
        model.address_text = c.address;
        model.mask_text = c.mask;
        std::optional<FieldProblem> problem;
        EXPECT_EQ(model.Save(&problem), NetworkConfigModel::SaveResult::kCheckFailed);
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->field, c.field);
        EXPECT_EQ(problem->message, c.message);
        ASSERT_FALSE(boxes_.Texts().empty());
        EXPECT_EQ(boxes_.Texts().back(), c.message);
        EXPECT_EQ(Subnets(), "0:1a8c0:ffffff");
    }
}

TEST_F(SettingsTest, unchecking_auto_detect_writes_every_detected_entry_as_entered_by_hand) {
    machine_root_.SetSetupString(kSubnetsValue, "666:0:0,1:1410ac:ffff");
    net::ScopedInterfaceList interfaces(
        {NetAdapter("eth0", {{"10.1.2.3", "255.0.0.0"}, {"192.168.7.1", "255.255.255.0"}})});
    NetworkConfigModel model;
    model.Open();
    ASSERT_TRUE(model.auto_detect);
    EXPECT_EQ(model.count, 3);

    EXPECT_FALSE(model.AutoDetect(false));
    EXPECT_FALSE(model.auto_detect);
    EXPECT_TRUE(model.fields_enabled);
    EXPECT_EQ(model.address_text, "10.1.2.3");  // the detected network stays to be edited
    EXPECT_EQ(model.Save(), NetworkConfigModel::SaveResult::kSaved);
    EXPECT_EQ(Subnets(), "0:302010a:ff,0:107a8c0:ffffff,1:1410ac:ffff");
}

TEST_F(SettingsTest, checking_auto_detect_replaces_the_detected_entries_and_keeps_the_added_networks) {
    machine_root_.SetSetupString(kSubnetsValue, "0:1a8c0:ffffff,1:1410ac:ffff,0:10:ff");
    net::ScopedInterfaceList interfaces({NetAdapter("eth0", {{"10.1.2.3", "255.0.0.0"}})});
    NetworkConfigModel model;
    model.Open();
    ASSERT_FALSE(model.auto_detect);
    EXPECT_FALSE(model.AutoDetect(true));
    EXPECT_TRUE(model.auto_detect);
    EXPECT_FALSE(model.fields_enabled);
    EXPECT_EQ(model.address_text, "10.1.2.3");
    EXPECT_EQ(model.Save(), NetworkConfigModel::SaveResult::kSaved);
    EXPECT_EQ(Subnets(), "666:302010a:ff,1:1410ac:ffff,0:10:ff");
}

TEST_F(SettingsTest, detection_of_250_pairs_keeps_200_entries_all_to_be_detected) {
    machine_root_.SetSetupString(kSubnetsValue, "666:0:0");
    net::ScopedInterfaceList interfaces({NetAdapterWithPairs("eth0", 250)});
    NetworkConfigModel model;
    model.Open();
    EXPECT_EQ(model.count, 200);
    for (int i = 0; i < model.count; ++i) EXPECT_EQ(model.entries[static_cast<size_t>(i)].flag, 666u) << i;
    EXPECT_EQ(model.address_text, "10.0.0.1");
    EXPECT_EQ(model.AdditionalNetworks().size(), 199u);
    EXPECT_EQ(model.Save(), NetworkConfigModel::SaveResult::kSaved);
    // All 200 are written; every reader takes 199, the first asking for detection again.
    const std::vector<Subnet> read = vtldata::ParseSubnetsText(Subnets());
    ASSERT_EQ(read.size(), vtldata::kMaxSubnetsInText);
    EXPECT_EQ(read[199 - 1].address, NetIp("10.0.0.199"));
    EXPECT_NE(Subnets().find(",666:c800000a:ffffff"), std::string::npos);
}

TEST_F(SettingsTest, nothing_detected_shows_2013_and_falls_back_to_manual_mode) {
    net::ScopedInterfaceList interfaces({NetAdapter("lo", {{"127.0.0.1", "255.0.0.0"}}, true, true),
                                         NetAdapter("eth0", {{"10.1.2.3", "255.0.0.0"}}, false),
                                         NetAdapter("eth1", {})});
    for (const char* stored : {"666:a01a8c0:ffffff", "666:0:0,1:1410ac:ffff"}) {
        SCOPED_TRACE(stored);
        machine_root_.SetSetupString(kSubnetsValue, stored);
        const size_t before = boxes_.Texts().size();
        NetworkConfigModel model;
        EXPECT_TRUE(model.Open());  // the focus goes to the address field
        ASSERT_EQ(boxes_.Texts().size(), before + 1);
        EXPECT_EQ(boxes_.Texts().back(), Message(kIdsCannotDetect));
        EXPECT_FALSE(model.auto_detect);
        EXPECT_TRUE(model.fields_enabled);
        EXPECT_EQ(model.address_text, "");
        EXPECT_EQ(model.mask_text, "");
    }
    // The same for a click on the box.
    NetworkConfigModel model;
    model.Open();
    EXPECT_TRUE(model.AutoDetect(true));
    EXPECT_FALSE(model.auto_detect);
    EXPECT_EQ(boxes_.Texts().back(), Message(kIdsCannotDetect));
}

TEST_F(SettingsTest, a_refused_write_of_subnets_keeps_the_dialog_and_the_registry_as_they_were) {
    net::ScopedInterfaceList interfaces(std::vector<net::Interface>{});
    machine_root_.SetSetupString(kSubnetsValue, "0:1a8c0:ffffff");
    NetworkConfigModel model;
    model.Open();
    model.address_text = "10.9.9.9";
    // A registry file the layer cannot parse, which it never writes.
    const std::string broken = "this is no registry\n";
    OverwriteFile(machine_root_.RegistryFile(), broken);
    EXPECT_EQ(model.Save(), NetworkConfigModel::SaveResult::kWriteFailed);
    EXPECT_EQ(boxes_.Texts().back(), Message(kIdsSubnetsNotStored));
    EXPECT_EQ(model.address_text, "10.9.9.9");
    EXPECT_EQ(test_support::ReadFile(machine_root_.RegistryFile()), broken);
}

TEST_F(SettingsTest, the_mask_field_starts_with_three_octets_only_when_empty) {
    EXPECT_EQ(MaskFieldOnFocus(""), std::optional<std::string>("255.255.255."));
    EXPECT_EQ(MaskFieldOnFocus("255.0.0.0"), std::nullopt);
}

// --- Detection and the interface listing -----------------------------------------------------

TEST_F(SettingsTest, detection_takes_the_first_interface_with_an_address_or_the_named_adapter) {
    net::ScopedInterfaceList interfaces({
        NetAdapter("lo", {{"127.0.0.1", "255.0.0.0"}}, true, true),
        NetAdapter("eth0", {{"10.0.0.5", "255.0.0.0"}}, false),
        NetAdapter("wlan0", {}),
        NetAdapter("eth1", {{"192.168.1.7", "255.255.255.0"}, {"192.168.2.9", "255.255.255.0"}}),
        NetAdapter("eth2", {{"172.16.0.4", "255.255.0.0"}}),
    });
    struct Case {
        const char* adapter_name;  // nullptr: no value
        bool windows95;
        int max;
        int found;
        std::vector<Subnet> stored;
    } cases[] = {
        {nullptr, false, 10, 2, {{NetIp("192.168.1.7"), NetIp("255.255.255.0"), 0}, {NetIp("192.168.2.9"), NetIp("255.255.255.0"), 0}}},
        {nullptr, false, 1, 2, {{NetIp("192.168.1.7"), NetIp("255.255.255.0"), 0}}},
        {nullptr, true, 10, 1, {{NetIp("192.168.1.7"), NetIp("255.255.255.0"), 0}}},
        {"\\Device\\eth2", false, 10, 1, {{NetIp("172.16.0.4"), NetIp("255.255.0.0"), 0}}},
        {"eth2", false, 0, 1, {}},
        {"\\Device\\eth0", false, 10, 0, {}},  // down
        {"\\Device\\wlan0", false, 10, 0, {}},  // no address
        {"\\Device\\eth9", false, 10, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.adapter_name ? c.adapter_name : "(none)") + (c.windows95 ? " 95" : " NT") +
                     " max " + std::to_string(c.max));
        if (c.adapter_name != nullptr) {
            machine_root_.SetSetupString(kAdapterNameValue, c.adapter_name);
        } else {
            machine_root_.SetupKey().DeleteValue(kAdapterNameValue);
        }
        ASSERT_TRUE(platform::runtime::SetMachineFamily(c.windows95 ? platform::runtime::MachineFamily::kWindows95
                                                                    : platform::runtime::MachineFamily::kNt));
        std::vector<Subnet> out(10, Subnet{9, 9, 9});
        EXPECT_EQ(DetectSubnets(out.data(), c.max), c.found);
        for (size_t i = 0; i < c.stored.size(); ++i) {
            EXPECT_EQ(out[i].address, c.stored[i].address) << i;
            EXPECT_EQ(out[i].mask, c.stored[i].mask) << i;
            EXPECT_EQ(out[i].flag, 0u) << i;
        }
        EXPECT_EQ(out[c.stored.size()].flag, 9u);  // nothing stored beyond
    }
}

TEST_F(SettingsTest, a_failed_interface_listing_detects_nothing_and_lists_nothing) {
    net::SetInterfaceLister([](std::vector<net::Interface>*) { return EACCES; });
    Subnet out{};
    EXPECT_EQ(DetectSubnets(&out, 1), 0);
    std::string text = "old";
    EXPECT_FALSE(MachineIpConfigurationText(&text));
    net::SetInterfaceLister({});
}

TEST_F(SettingsTest, the_interface_listing_names_each_interface_with_its_addresses_and_gateway) {
    net::Interface eth0 = NetAdapter("eth0", {{"10.1.2.3", "255.0.0.0"}, {"10.9.0.1", "255.255.0.0"}});
    eth0.has_hardware_address = true;
    eth0.hardware_address = {0x00, 0x1b, 0x21, 0x0a, 0xbc, 0xde};
    eth0.default_gateway = NetIp("10.0.0.1");
    net::ScopedInterfaceList interfaces({eth0, NetAdapter("lo", {{"127.0.0.1", "255.0.0.0"}}, true, true)});
    std::string text;
    ASSERT_TRUE(MachineIpConfigurationText(&text));
    EXPECT_EQ(text,
              "eth0\n"
              "    Hardware address    00-1B-21-0A-BC-DE\n"
              "    IP address          10.1.2.3\n"
              "    Subnet mask         255.0.0.0\n"
              "    IP address          10.9.0.1\n"
              "    Subnet mask         255.255.0.0\n"
              "    Default gateway     10.0.0.1\n");
}

// --- IP Networks -----------------------------------------------------------------------------

TEST_F(SettingsTest, ip_networks_adds_with_the_flag_of_the_shift_key_and_refuses_a_network_twice) {
    IpNetworksModel model({{NetIp("172.16.20.0"), NetIp("255.255.0.0"), 1}}, kMaxAdditionalNetworks);
    model.Open();
    EXPECT_TRUE(model.remove_enabled);
    model.address_text = "192.168.5.0";
    model.mask_text = "255.255.255.0";
    EXPECT_TRUE(model.Add(true));
    model.address_text = "192.168.6.0";
    EXPECT_TRUE(model.Add(false));
    ASSERT_EQ(model.lines.size(), 3u);
    EXPECT_EQ(model.lines[1].text, NetworkLine("192.168.5.0", "255.255.255.0"));
    EXPECT_EQ(model.lines[1].flag, 0u);
    EXPECT_EQ(model.lines[2].flag, 1u);
    EXPECT_EQ(model.selection, 2);
    EXPECT_TRUE(boxes_.Texts().empty());

    model.address_text = "192.168.5.0";
    EXPECT_FALSE(model.Add(false));
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{Message(kIdsNetworkInList)});
    EXPECT_EQ(model.lines.size(), 3u);

    model.mask_text = "255.255.0";
    std::optional<FieldProblem> problem;
    EXPECT_FALSE(model.Add(false, &problem));
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->field, AddressField::kMask);

    const std::vector<Subnet> result = model.Result();
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[1].address, NetIp("192.168.5.0"));
    EXPECT_EQ(result[1].mask, NetIp("255.255.255.0"));
    EXPECT_EQ(result[1].flag, 0u);
}

TEST_F(SettingsTest, ip_networks_holds_at_most_its_maximum) {
    std::vector<Subnet> networks;
    for (uint32_t n = 0; n < 198; ++n) networks.push_back({NetIp(("10.0." + std::to_string(n) + ".0").c_str()), NetIp("255.255.255.0"), 1});
    IpNetworksModel model(networks, kMaxAdditionalNetworks);
    model.Open();
    ASSERT_EQ(model.lines.size(), 198u);
    model.address_text = "";  // the maximum is told before the fields are looked at
    EXPECT_FALSE(model.Add(false));
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{Message(kIdsTooManyNetworks)});
    model.Remove();
    model.address_text = "192.168.5.0";
    model.mask_text = "255.255.255.0";
    EXPECT_TRUE(model.Add(false));
    EXPECT_EQ(model.lines.size(), 198u);
}

TEST_F(SettingsTest, ip_networks_remove_selects_the_next_line_or_the_last_and_a_chosen_line_fills_the_fields) {
    IpNetworksModel model({{NetIp("10.1.0.0"), NetIp("255.255.0.0"), 1},
                           {NetIp("10.2.0.0"), NetIp("255.255.0.0"), 0},
                           {NetIp("10.3.0.0"), NetIp("255.255.0.0"), 1}},
                          kMaxAdditionalNetworks);
    model.Open();
    EXPECT_EQ(model.selection, 0);
    model.Select(1);
    EXPECT_EQ(model.address_text, "10.2.0.0");
    EXPECT_EQ(model.mask_text, "255.255.0.0");
    model.Remove();
    EXPECT_EQ(model.selection, 1);  // the line now at that place
    EXPECT_EQ(model.lines[1].text, NetworkLine("10.3.0.0", "255.255.0.0"));
    model.Remove();
    EXPECT_EQ(model.selection, 0);  // the deleted line was the last
    EXPECT_TRUE(model.remove_enabled);
    model.Remove();
    EXPECT_EQ(model.selection, -1);
    EXPECT_FALSE(model.remove_enabled);
    EXPECT_TRUE(model.Result().empty());
}

TEST_F(SettingsTest, duplicate_networks_of_the_stored_list_are_told_and_left_out) {
    IpNetworksModel model({{NetIp("10.1.0.0"), NetIp("255.255.0.0"), 1}, {NetIp("10.1.0.0"), NetIp("255.255.0.0"), 0}},
                          kMaxAdditionalNetworks);
    model.Open();
    EXPECT_EQ(model.lines.size(), 1u);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{Message(kIdsNetworkInList)});
}

// --- Web Server and Email --------------------------------------------------------------------

TEST_F(SettingsTest, web_server_keys_read_with_their_defaults_and_write_port_and_launch_as_numbers) {
    WebServerSettings read = ReadWebServerSettings();
    EXPECT_EQ(read.run_apache, 0);
    EXPECT_EQ(read.server_name, "");
    EXPECT_EQ(read.port, 80);

    const std::string long_name(300, 'w');
    machine_root_.WriteSettings("[VTLDATA]\nRunApache=1\nServerName=" + long_name + "\nPort=8080\nOther=kept\n");
    read = ReadWebServerSettings();
    EXPECT_EQ(read.run_apache, 1);
    EXPECT_EQ(read.server_name, long_name.substr(0, 255));
    EXPECT_EQ(read.port, 8080);

    struct Case {
        WebServerSettings settings;
        const char* run;
        const char* port;
    } cases[] = {
        {{1, "reports.lan", 0}, "1", "80"},
        {{0, "", -5}, "0", "80"},
        {{-3, "x", 8081}, "0", "8081"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(WriteWebServerSettings(c.settings), Error::kSuccess);
        const platform::profile::Profile file = machine_root_.Settings();
        EXPECT_EQ(file.GetString("VTLDATA", "RunApache"), c.run);
        EXPECT_EQ(file.GetString("VTLDATA", "ServerName"), c.settings.server_name);
        EXPECT_EQ(file.GetString("VTLDATA", "Port"), c.port);
        EXPECT_EQ(file.GetString("VTLDATA", "Other"), "kept");
    }
}

TEST_F(SettingsTest, email_keys_round_trip_and_a_refused_file_is_reported_unchanged) {
    EmailSettings read = ReadEmailSettings();
    EXPECT_EQ(read.mail_server, "");
    EXPECT_EQ(read.admin_email, "");
    EXPECT_EQ(read.return_receipt, 0);

    ASSERT_EQ(WriteEmailSettings({"mail.lan", "admin@example.net", 7}), Error::kSuccess);
    EXPECT_EQ(machine_root_.Settings().GetString("Email", "ReturnReceipt"), "1");
    read = ReadEmailSettings();
    EXPECT_EQ(read.mail_server, "mail.lan");
    EXPECT_EQ(read.admin_email, "admin@example.net");
    EXPECT_EQ(read.return_receipt, 1);
    ASSERT_EQ(WriteEmailSettings({"10.0.0.25", "", 0}), Error::kSuccess);
    EXPECT_EQ(machine_root_.Settings().GetString("Email", "ReturnReceipt"), "0");
    EXPECT_EQ(ReadEmailSettings().mail_server, "10.0.0.25");

    // A directory in the file's place refuses the write.
    const std::string elsewhere = ProgramDir() + "/blocked";
    ASSERT_EQ(platform::fs::CreateDirectory(elsewhere), Error::kSuccess);
    const std::string blocked = elsewhere + "/vtldata.ini";
    ASSERT_EQ(platform::fs::CreateDirectory(blocked), Error::kSuccess);
    EXPECT_NE(WriteEmailSettings({"mail.lan", "a@b", 1}, blocked), Error::kSuccess);
    EXPECT_NE(WriteWebServerSettings({1, "", 80}, blocked), Error::kSuccess);
}

TEST_F(SettingsTest, the_port_field_takes_a_whole_number_that_fits) {
    int32_t port = 0;
    EXPECT_EQ(ParsePortField(" 8080 ", &port), std::nullopt);
    EXPECT_EQ(port, 8080);
    EXPECT_EQ(ParsePortField("-1", &port), std::nullopt);
    EXPECT_EQ(port, -1);
    for (const char* bad : {"", "80a", "http", "4294967296"}) {
        EXPECT_EQ(ParsePortField(bad, &port), std::optional<std::string>("Please enter an integer.")) << bad;
    }
}

// --- Options ---------------------------------------------------------------------------------

TEST_F(SettingsTest, options_read_their_defaults_and_a_missing_key_gives_the_blank_dialog) {
    EXPECT_EQ(ReadOptionValues(), (OptionValues{1, 1, 0, 0, 1}));

    platform::registry::Key key = machine_root_.SetupKey();
    ASSERT_EQ(key.SetDword("IPX", 0), Error::kSuccess);
    ASSERT_EQ(key.SetString("AT", "1"), Error::kSuccess);  // not a number: the default
    ASSERT_EQ(key.SetDword("Email Subject", 1), Error::kSuccess);
    ASSERT_EQ(key.SetDword("HttpOnly", 7), Error::kSuccess);
    ASSERT_EQ(key.SetString("IncludeIntranet", "0"), Error::kSuccess);
    EXPECT_EQ(ReadOptionValues(), (OptionValues{0, 1, 1, 1, 0}));
    ASSERT_EQ(key.SetString("IncludeIntranet", "1234567890"), Error::kSuccess);
    EXPECT_EQ(ReadOptionValues().include_intranet, 123456789);

    ASSERT_EQ(platform::registry::Key::Delete(platform::registry::kSetupKey), Error::kSuccess);
    EXPECT_EQ(ReadOptionValues(), (OptionValues{0, 0, 0, -1, 0}));
}

TEST_F(SettingsTest, stored_options_are_written_with_their_types_and_the_start_message) {
    EXPECT_EQ(StoreOptionValues(OptionValues{0, 1, 1, 1, 0}), kIdsOptionsStored);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{Message(kIdsOptionsStored)});
    const platform::registry::Key key = machine_root_.SetupKey();
    EXPECT_EQ(key.GetDword("IPX"), 0u);
    EXPECT_EQ(key.GetDword("AT"), 1u);
    EXPECT_EQ(key.GetDword("Email Subject"), 1u);
    EXPECT_EQ(key.GetDword("HttpOnly"), 1u);
    EXPECT_EQ(key.GetString("IncludeIntranet"), "0");
    EXPECT_EQ(key.GetDword("IncludeIntranet"), std::nullopt);
    EXPECT_TRUE(Log().empty());
}

TEST_F(SettingsTest, options_on_a_registry_that_cannot_be_written_tell_164_and_write_nothing) {
    const std::string broken = "[not a registry\n";
    OverwriteFile(machine_root_.RegistryFile(), broken);
    EXPECT_EQ(StoreOptionValues(OptionValues{0, 1, 1, 1, 0}), kIdsCannotOpenOptions);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{Message(kIdsCannotOpenOptions)});
    EXPECT_EQ(test_support::ReadFile(machine_root_.RegistryFile()), broken);
}

}  // namespace
}  // namespace admin
