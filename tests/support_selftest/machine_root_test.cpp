#include "tests/support/machine_root.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/fs/machine_root.h"
#include "platform/registry/registry.h"

namespace test_support {
namespace {

TEST(ScopedMachineRoot, SetsUpTheRootAndRemovesItAfterwards) {
    ::setenv("VANTREL_ROOT", "/outer/root", 1);
    std::string root;
    {
        ScopedMachineRoot machine;
        root = machine.Root();
        EXPECT_EQ(platform::fs::MachineRoot(), root);
        EXPECT_TRUE(std::filesystem::is_directory(machine.RunDir()));
        EXPECT_EQ(platform::fs::RunDir(), machine.RunDir());
        EXPECT_TRUE(std::filesystem::is_directory(machine.ProgramDir()));
        EXPECT_TRUE(std::filesystem::is_regular_file(machine.RegistryFile()));

        platform::registry::Key setup;
        ASSERT_EQ(platform::registry::Key::Open("SOFTWARE\\Orbisal\\Vantrel\\Setup", &setup),
                  platform::fs::Error::kSuccess);
        EXPECT_EQ(setup.GetString("Program Directory"), machine.ProgramDir());

        machine.SetSetupDword("IPX", 0);
        machine.SetSetupString("AdapterIP", "10.1.2.3");
        EXPECT_EQ(setup.GetDword("IPX"), 0u);
        EXPECT_EQ(setup.GetString("AdapterIP"), "10.1.2.3");

        machine.WriteSettings("[VTLDATA]\nNetSize=40\n");
        EXPECT_EQ(machine.Settings().GetInt("VTLDATA", "NetSize", 0), 40);
        EXPECT_EQ(machine.SettingsFile(), machine.ProgramDir() + "/vtldata.ini");
    }
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_STREQ(std::getenv("VANTREL_ROOT"), "/outer/root");
    ::unsetenv("VANTREL_ROOT");
}

}  // namespace
}  // namespace test_support
