// The start of the web server vtlweb before the RPC server listens, with a stand-in vtlweb beside
// this test program: started once, in ApachePath, in its own session, its id in ApacheID; left
// alone while that id is a live vtlweb; started anew when the id is another program's; nothing
// without RunApache or ApachePath; DelayApache on the fake clock; and at the engine's stop the
// server it started ended, one it found running left alone.

#include "engine/services/web_server_start.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/engine_settings.h"
#include "platform/runtime/event.h"
#include "platform/runtime/fake_clock.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace {

struct StandinStart {
    int pid = 0;
    int session = 0;
    std::string directory;
};

class WebServerStartTest : public test_support::MachineRootTest {
protected:
    void SetUp() override { engine::Settings().SettingsFile = machine_root_.SettingsFile(); }

    void TearDown() override {
        for (const StandinStart& s : Starts()) kill(s.pid, SIGTERM);
        engine::ResetSettings();
    }

    // The stand-in's lines, waiting up to 20 s for `count` of them.
    std::vector<StandinStart> Starts(std::size_t count = 0) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            std::vector<StandinStart> starts;
            std::ifstream log(server_dir_.Join("standin.log"));
            StandinStart s;
            while (log >> s.pid >> s.session >> s.directory) starts.push_back(s);
            if (starts.size() >= count || std::chrono::steady_clock::now() > deadline) return starts;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::uint32_t RecordedId() const {
        return static_cast<std::uint32_t>(machine_root_.Settings().GetInt("VTLDATA", "ApacheID", 0));
    }

    test_support::TempDir server_dir_{"vtl-web-root"};
    platform::runtime::Event stop_{platform::runtime::ResetMode::kManual};
};

TEST_F(WebServerStartTest, starts_once_detached_in_ApachePath_and_records_its_id) {
    machine_root_.WriteSettings("[VTLDATA]\r\nRunApache=1\r\n");
    machine_root_.SetSetupString("ApachePath", server_dir_.Path());
    ASSERT_TRUE(engine::StartWebServer(stop_));
    const std::vector<StandinStart> starts = Starts(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].directory, server_dir_.Path());
    EXPECT_EQ(starts[0].session, starts[0].pid);  // a session of its own
    EXPECT_EQ(RecordedId(), static_cast<std::uint32_t>(starts[0].pid));
    EXPECT_TRUE(engine::IsWebServerRunning(RecordedId()));

    // The next engine start finds it running.
    EXPECT_FALSE(engine::StartWebServer(stop_));
    EXPECT_EQ(RecordedId(), static_cast<std::uint32_t>(starts[0].pid));
    EXPECT_EQ(Starts().size(), 1u);
}

TEST_F(WebServerStartTest, a_recorded_id_used_by_another_program_counts_as_not_running) {
    machine_root_.WriteSettings("[VTLDATA]\r\nRunApache=1\r\nApacheID=" +
                                std::to_string(getpid()) + "\r\n");
    machine_root_.SetSetupString("ApachePath", server_dir_.Path());
    EXPECT_FALSE(engine::IsWebServerRunning(static_cast<std::uint32_t>(getpid())));
    EXPECT_FALSE(engine::IsWebServerRunning(0));
    ASSERT_TRUE(engine::StartWebServer(stop_));
    ASSERT_EQ(Starts(1).size(), 1u);
    EXPECT_NE(RecordedId(), static_cast<std::uint32_t>(getpid()));
}

// Whether the process is gone (ended, or ended and waiting for its parent to collect it).
bool Gone(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

TEST_F(WebServerStartTest, the_server_it_started_is_stopped_and_its_id_cleared_one_it_found_is_left) {
    machine_root_.WriteSettings("[VTLDATA]\r\nRunApache=1\r\n");
    machine_root_.SetSetupString("ApachePath", server_dir_.Path());
    ASSERT_TRUE(engine::StartWebServer(stop_));
    const std::vector<StandinStart> started = Starts(1);
    ASSERT_EQ(started.size(), 1u);
    stop_.Set();
    engine::StopStartedWebServer();
    EXPECT_TRUE(Gone(started[0].pid));
    EXPECT_EQ(RecordedId(), 0u);
    // Once the stop is set, nothing starts any more.
    EXPECT_FALSE(engine::StartWebServer(stop_));
    EXPECT_EQ(Starts().size(), 1u);

    // A new engine process finds the server of an earlier one running: it leaves it, and so
    // does its stop.
    stop_.Reset();
    ASSERT_TRUE(engine::StartWebServer(stop_));
    const std::vector<StandinStart> earlier = Starts(2);
    ASSERT_EQ(earlier.size(), 2u);
    engine::ForgetStartedWebServer();
    EXPECT_FALSE(engine::StartWebServer(stop_));
    stop_.Set();
    engine::StopStartedWebServer();
    EXPECT_FALSE(Gone(earlier[1].pid));
    EXPECT_EQ(RecordedId(), static_cast<std::uint32_t>(earlier[1].pid));
}

TEST_F(WebServerStartTest, nothing_starts_without_RunApache_or_ApachePath) {
    machine_root_.WriteSettings("[VTLDATA]\r\nRunApache=0\r\n");
    machine_root_.SetSetupString("ApachePath", server_dir_.Path());
    EXPECT_FALSE(engine::StartWebServer(stop_));
    machine_root_.WriteSettings("[VTLDATA]\r\nRunApache=1\r\n");
    machine_root_.SetupKey().DeleteValue("ApachePath");
    EXPECT_FALSE(engine::StartWebServer(stop_));
    EXPECT_EQ(RecordedId(), 0u);
    EXPECT_TRUE(Starts().empty());
}

TEST_F(WebServerStartTest, DelayApache_waits_on_the_clock_and_a_stop_ends_the_wait) {
    auto clock = std::make_shared<platform::runtime::FakeClock>();
    platform::runtime::ScopedClock scoped(clock);
    machine_root_.WriteSettings("[VTLDATA]\r\nRunApache=1\r\nDelayApache=30\r\n");
    machine_root_.SetSetupString("ApachePath", server_dir_.Path());

    bool started = false;
    std::thread start([&] { started = engine::StartWebServer(stop_); });
    clock->WaitForSleepers(1);
    clock->AdvanceMilliseconds(29'000);
    EXPECT_EQ(RecordedId(), 0u);
    clock->AdvanceMilliseconds(1'000);
    start.join();
    EXPECT_TRUE(started);
    ASSERT_EQ(Starts(1).size(), 1u);

    kill(Starts()[0].pid, SIGTERM);
    machine_root_.WriteSettings("[VTLDATA]\r\nRunApache=1\r\nDelayApache=30\r\n");
    std::thread stopped([&] { started = engine::StartWebServer(stop_); });
    clock->WaitForSleepers(1);
    stop_.Set();
    stopped.join();
    EXPECT_FALSE(started);
}

}  // namespace
