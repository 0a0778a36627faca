#include "engine/netmap/network_map_settings.h"

#include <gtest/gtest.h>

#include "engine/core/engine_settings.h"
#include "engine/core/time_now.h"
#include "engine/netmap/route_tracer.h"
#include "platform/runtime/fake_clock.h"
#include "tests/support/machine_root.h"

namespace {

namespace rt = platform::runtime;

class NetworkMapSettingsTest : public test_support::MachineRootTest {
protected:
    static constexpr int64_t kNow = 984236400;
    static constexpr uint32_t kDay = 86400;

    void SetUp() override {
        engine::Settings().SettingsFile = machine_root_.SettingsFile();
        engine::ForgetNetworkMapSettings();
        engine::ForgetTimeNow();
    }
    void TearDown() override {
        engine::ForgetNetworkMapSettings();
        engine::ResetSettings();
        engine::ForgetTimeNow();
    }

    std::shared_ptr<rt::FakeClock> clock_ =
        std::make_shared<rt::FakeClock>(rt::UnixSecondsToFileTime(kNow));
    rt::ScopedClock scoped_clock_{clock_};
};

TEST_F(NetworkMapSettingsTest, switches_default_and_read_at_load) {
    engine::NetworkMapSwitches s = engine::CurrentNetworkMapSwitches();
    EXPECT_TRUE(s.enable);
    EXPECT_TRUE(s.map_locals);
    EXPECT_FALSE(s.map_sites);
    machine_root_.WriteSettings("[Network Map]\nEnable=0\nMap Locals=0\nMap Sites=1\n");
    engine::LoadNetworkMapSettings();
    s = engine::CurrentNetworkMapSwitches();
    EXPECT_FALSE(s.enable);
    EXPECT_FALSE(s.map_locals);
    EXPECT_TRUE(s.map_sites);
}

TEST_F(NetworkMapSettingsTest, interval_7_is_not_due_after_6_days_and_due_after_8) {
    const uint32_t now = static_cast<uint32_t>(kNow);
    machine_root_.WriteSettings("[Network Map]\nInterval=7\n");
    EXPECT_FALSE(engine::IsRouteTraceDue(now - 6 * kDay));
    EXPECT_FALSE(engine::IsRouteTraceDue(now - 7 * kDay));
    EXPECT_TRUE(engine::IsRouteTraceDue(now - 8 * kDay));
    // Read once: a changed file does not count until the next load.
    machine_root_.WriteSettings("[Network Map]\nInterval=1\n");
    EXPECT_FALSE(engine::IsRouteTraceDue(now - 6 * kDay));
}

TEST_F(NetworkMapSettingsTest, interval_0_is_read_again_on_every_test) {
    const uint32_t now = static_cast<uint32_t>(kNow);
    machine_root_.WriteSettings("[Network Map]\nInterval=0\n");
    EXPECT_TRUE(engine::IsRouteTraceDue(now - 1));
    EXPECT_FALSE(engine::IsRouteTraceDue(now));
    machine_root_.WriteSettings("[Network Map]\nInterval=2\n");
    EXPECT_FALSE(engine::IsRouteTraceDue(now - kDay));
    EXPECT_TRUE(engine::IsRouteTraceDue(now - 3 * kDay));
}

TEST_F(NetworkMapSettingsTest, tracer_thread_ends_at_once_when_nothing_is_to_be_traced) {
    for (const char* text : {"[Network Map]\nEnable=0\n", "[Network Map]\nMap Locals=0\nMap Sites=0\n"}) {
        SCOPED_TRACE(text);
        machine_root_.WriteSettings(text);
        engine::LoadNetworkMapSettings();
        engine::RouteTracer tracer;
        EXPECT_EQ(tracer.TraceRoutes(), 0);  // would wait for the stop event otherwise
    }
}

}  // namespace
