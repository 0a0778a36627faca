// The bandwidth settings of [Config].

#include "engine/services/bandwidth_settings.h"

#include <gtest/gtest.h>

#include "tests/engine/services/services_fixture.h"

namespace engine_test {
namespace {

using console::BandwidthConfig;

class BandwidthSettings : public ServicesTest {};

TEST_F(BandwidthSettings, an_empty_section_reads_the_defaults) {
    WriteSettings("[Config]\n");
    BandwidthConfig c{1, 2, 3};
    ASSERT_TRUE(engine::ReadBandwidthConfig(&c));
    EXPECT_EQ(c, (BandwidthConfig{1543000, 50, 30}));
}

TEST_F(BandwidthSettings, written_values_read_back) {
    WriteSettings("[Config]\nWANBandwidth=64000\n[Email]\nMailServer=mail\n");
    ASSERT_TRUE(engine::WriteBandwidthConfig(BandwidthConfig{10000000, 4294967295u, 0}));
    EXPECT_EQ(SettingsText(),
              "[Config]\nWANBandwidth=10000000\nThresholdCritical=4294967295\nThresholdAttention=0\n"
              "[Email]\nMailServer=mail\n");
    BandwidthConfig c;
    ASSERT_TRUE(engine::ReadBandwidthConfig(&c));
    EXPECT_EQ(c, (BandwidthConfig{10000000, 4294967295u, 0}));
}

TEST_F(BandwidthSettings, a_file_that_cannot_be_written_is_reported) {
    engine::Settings().SettingsFile = machine_root_.Root() + "/missing/vtldata.ini";
    EXPECT_FALSE(engine::WriteBandwidthConfig(BandwidthConfig{1, 2, 3}));
}

}  // namespace
}  // namespace engine_test
