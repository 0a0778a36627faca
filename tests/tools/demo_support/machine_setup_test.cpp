// The demo's settings file: a new program directory starts from the default settings file, and the
// network-safety settings are written whether the file is new or kept. The whole machine: the
// port and card maker lists beside the programs go into its program directory.

#include <gtest/gtest.h>

#include "platform/fs/machine_root.h"
#include "platform/profile/profile.h"
#include "resources/default_settings.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"
#include "tools/demo_support/machine_setup.h"

namespace {

void ExpectNetworkLeftAlone(const platform::profile::Profile& ini) {
    EXPECT_EQ(ini.GetString("Name Discovery", "Active Queries"), "0");
    EXPECT_EQ(ini.GetString("VTLDATA", "EnableDNSQuery"), "0");
    EXPECT_EQ(ini.GetString("Network Map", "Map Locals"), "0");
    EXPECT_EQ(ini.GetString("Network Map", "Map Sites"), "0");
    EXPECT_EQ(ini.GetString("VTLDATA", "SendBlockMessage"), "0");
    EXPECT_EQ(ini.GetString("Playback", "Script"), demo::kRecordScript);
}

TEST(DemoSettingsTest, a_new_program_directory_starts_from_the_default_settings_file) {
    test_support::TempDir dir("vtl-demo-settings");
    std::string error;
    ASSERT_TRUE(demo::WriteDemoSettings(dir.Path(), &error)) << error;
    const std::string text = test_support::ReadFile(dir.Join("vtldata.ini"));
    const std::string_view defaults = resources::DefaultSettingsText();
    EXPECT_EQ(text.substr(0, defaults.find("[Alert1]")), defaults.substr(0, defaults.find("[Alert1]")));
    const platform::profile::Profile ini(dir.Join("vtldata.ini"));
    EXPECT_EQ(ini.GetKeys("Alert"), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(ini.GetString("Alert4", "Name"), "New Machines");
    ExpectNetworkLeftAlone(ini);
}

TEST(DemoSettingsTest, a_kept_settings_file_keeps_its_values_and_gets_the_safety_settings) {
    test_support::TempDir dir("vtl-demo-settings");
    dir.WriteFile("vtldata.ini", "[Alert]\n9=\n[VTLDATA]\nEnableDNSQuery=1\n");
    std::string error;
    ASSERT_TRUE(demo::WriteDemoSettings(dir.Path(), &error)) << error;
    const platform::profile::Profile ini(dir.Join("vtldata.ini"));
    EXPECT_EQ(ini.GetKeys("Alert"), (std::vector<std::string>{"9"}));
    ExpectNetworkLeftAlone(ini);
}

TEST(DemoMachineTest, the_port_and_card_maker_lists_go_into_the_program_directory_and_kept_ones_stay) {
    test_support::ScopedMachineRoot root;
    demo::MachineSetup setup;
    setup.program_directory = root.ProgramDir();
    setup.pcap_file = root.Root() + "/office.pcap";
    std::string error;
    ASSERT_TRUE(demo::SetUpMachine(setup, &error)) << error;
    const char* const lists[] = {"ipport.ini", "ipxport.ini", "advendor.ini"};
    for (const char* name : lists) {
        const std::string shipped = test_support::ReadFile(platform::fs::BesideExecutable(name));
        ASSERT_FALSE(shipped.empty()) << name << " beside the programs";
        EXPECT_EQ(test_support::ReadFile(root.ProgramDir() + "/" + name), shipped) << name;
    }

    // A kept machine set up again: a list its owner changed stays as it is.
    const std::string own = root.WriteProgramFile("ipport.ini", "[Port]\n80=intranet\n");
    ASSERT_TRUE(demo::SetUpMachine(setup, &error)) << error;
    EXPECT_EQ(test_support::ReadFile(own), "[Port]\n80=intranet\n");
    EXPECT_EQ(test_support::ReadFile(root.ProgramDir() + "/advendor.ini"),
              test_support::ReadFile(platform::fs::BesideExecutable("advendor.ini")));
}

}  // namespace
