// The subnet list as the administration program writes it and the engine reads it at its start:
// both go through the one reader and writer of the `Subnets` text, so what the Network
// Configuration dialog stores is the engine's table.

#include <algorithm>
#include <vector>

#include "admin/network_config.h"
#include "engine/core/engine_state.h"
#include "engine/net/subnet_table.h"
#include "engine/net/subnets_setup.h"
#include "tests/engine/net/subnet_test_util.h"
#include "tests/engine/support/engine_fixture.h"

namespace {

using engine_test::Net;

platform::net::Interface UpAdapter(const char* name, const char* address, const char* mask) {
    platform::net::Interface i;
    i.name = name;
    i.up = true;
    i.addresses.push_back({engine_test::Ip(address), engine_test::Ip(mask)});
    return i;
}

class VrAdminSubnets : public engine_test::EngineTest {
protected:
    // What the dialog wrote, read as the engine reads it at its start.
    std::vector<Subnet> EngineTable() {
        const std::optional<std::string> text = root().SetupKey().GetString(admin::kSubnetsValue);
        engine::ResetEngineForTests();
        engine::LocalSubnets().Clear();
        EXPECT_EQ(engine::SetSubnetsFromValue(text.has_value(), text.value_or("")), engine::SubnetsResult::kSet);
        std::vector<Subnet> table(10);
        table.resize(engine::LocalSubnets().Get(table.data(), table.size()));
        return table;
    }
    static bool Holds(const std::vector<Subnet>& table, const Subnet& entry) {
        return std::any_of(table.begin(), table.end(),
                           [&](const Subnet& s) { return engine_test::operator==(s, entry); });
    }
};

TEST_F(VrAdminSubnets, the_engine_reads_the_networks_the_dialog_wrote) {
    SetInterfaces({UpAdapter("eth0", "10.1.2.3", "255.0.0.0")});
    ASSERT_TRUE(Load());

    // By hand: the machine's network and two added ones, one of them added with Shift held.
    admin::NetworkConfigModel manual;
    manual.Open();
    manual.address_text = "192.168.1.10";
    manual.mask_text = "255.255.255.0";
    admin::IpNetworksModel added(manual.AdditionalNetworks(), admin::kMaxAdditionalNetworks);
    added.Open();
    added.address_text = "172.16.20.0";
    added.mask_text = "255.255.0.0";
    ASSERT_TRUE(added.Add(false));
    added.address_text = "192.168.5.0";
    added.mask_text = "255.255.255.0";
    ASSERT_TRUE(added.Add(true));
    manual.SetAdditionalNetworks(added.Result());
    ASSERT_EQ(manual.Save(), admin::NetworkConfigModel::SaveResult::kSaved);
    std::vector<Subnet> table = EngineTable();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_TRUE(Holds(table, Net("192.168.1.10", "255.255.255.0", 0)));
    EXPECT_TRUE(Holds(table, Net("172.16.20.0", "255.255.0.0", 1)));
    EXPECT_TRUE(Holds(table, Net("192.168.5.0", "255.255.255.0", 0)));

    // Auto Detect: the engine detects for itself and keeps the added networks.
    admin::NetworkConfigModel automatic;
    automatic.Open();
    automatic.AutoDetect(true);
    ASSERT_EQ(automatic.Save(), admin::NetworkConfigModel::SaveResult::kSaved);
    table = EngineTable();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_TRUE(Holds(table, Net("10.1.2.3", "255.0.0.0", 0)));
    EXPECT_TRUE(Holds(table, Net("172.16.20.0", "255.255.0.0", 1)));
    EXPECT_TRUE(Holds(table, Net("192.168.5.0", "255.255.255.0", 0)));
}

}  // namespace
