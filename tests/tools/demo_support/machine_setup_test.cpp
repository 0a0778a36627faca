// The demo's settings file: a new program directory starts from the default settings file, and the
// network-safety settings are written whether the file is new or kept.

#include <gtest/gtest.h>

#include "platform/profile/profile.h"
#include "resources/default_settings.h"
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

}  // namespace
