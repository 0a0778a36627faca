#include "drivers/nt/driver_settings.h"

#include <gtest/gtest.h>

#include "tests/support/machine_root.h"

namespace driver {
namespace {

using capture::Medium;

class DriverSettingsTest : public test_support::MachineRootTest {};

TEST_F(DriverSettingsTest, missing_values_keep_the_driver_defaults) {
    const DriverSettings settings = ReadDriverSettings();
    EXPECT_EQ(settings.medium, Medium::Ethernet);
    EXPECT_EQ(settings.multi_cpu, 1u);
    EXPECT_EQ(settings.ipx, 0u) << "the driver drops IPX unless told to keep it";
    EXPECT_EQ(settings.apple_talk, 1u);
    EXPECT_EQ(settings.http_only, 0u);
    EXPECT_EQ(settings.diagnostic_mode, 0u);
}

TEST_F(DriverSettingsTest, values_of_the_setup_key_are_read) {
    machine_root_.SetSetupDword("MultiCPU", 2);
    machine_root_.SetSetupDword("ipx", 1);  // names without regard to case
    machine_root_.SetSetupDword("AppleTalk", 0);
    machine_root_.SetSetupDword("HttpOnly", 1);
    machine_root_.SetSetupDword("DiagnosticMode", 2);
    const DriverSettings settings = ReadDriverSettings();
    EXPECT_EQ(settings.multi_cpu, 2u);
    EXPECT_EQ(settings.ipx, 1u);
    EXPECT_EQ(settings.apple_talk, 0u);
    EXPECT_EQ(settings.http_only, 1u);
    EXPECT_EQ(settings.diagnostic_mode, 2u);
}

TEST_F(DriverSettingsTest, medium_from_token_ring_and_fddi) {
    struct Case {
        std::uint32_t token_ring;
        std::uint32_t fddi;
        Medium medium;
    };
    for (const Case& c : {Case{0, 0, Medium::Ethernet}, Case{1, 0, Medium::TokenRing},
                          Case{0, 1, Medium::Fddi}, Case{1, 1, Medium::Fddi}}) {
        machine_root_.SetSetupDword("TokenRing", c.token_ring);
        machine_root_.SetSetupDword("FDDI", c.fddi);
        EXPECT_EQ(ReadDriverSettings().medium, c.medium) << c.token_ring << "," << c.fddi;
    }
}

}  // namespace
}  // namespace driver
