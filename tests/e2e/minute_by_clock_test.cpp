// A played capture ends and no frame follows (as a LAN at night): the engine still writes the
// minute's statistics when the minute ends by the clock, so the statistics file and a console
// report hold every byte it counted while it runs on, without a stop. The engine runs on the
// fake clock, reading the office LAN's capture from vtlsrv.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/time_now.h"
#include "engine/services/console_server.h"
#include "engine/services/services_seam.h"
#include "platform/runtime/fake_clock.h"
#include "tests/e2e/played_capture.h"
#include "tests/engine/reports/totals_reader.h"
#include "tests/engine/services/console_server_fixture.h"
#include "tests/fixtures/office_lan/office_lan_capture.h"

namespace {

namespace rt = platform::runtime;
using Clock = std::chrono::steady_clock;

// The report of all traffic from the file's start to now in one summary row, by volume, without
// the engine's events: "CmdID Since:Until:Refresh Flags Options TrafficKind TrafficValue NodeID
// BreakBy:SortOrder:ColorBy Reserved BaseCode BaseDate Cost MaxRow NodeCount".
constexpr char kAllTrafficReport[] = "1 0:0:0 11 10000 1 0 0 1:3:1 -1 0 0 10 0 0";
constexpr std::uint32_t kNoEventsOption = 0x10000;

std::uint64_t TotalBytes(const e2e_test::StatsTotals& totals) {
    std::uint64_t bytes = 0;
    for (const auto& [key, volume] : totals) bytes += volume.volume1 + volume.volume2;
    return bytes;
}

class MinuteByTheClock : public e2e_test::PlayedCaptureTest {
protected:
    void SetUp() override {
        PlayedCaptureTest::SetUp();
        if (own_network_namespace_) {
            ASSERT_TRUE(e2e_test::BringUpLoopback());
        }
        // The engine's own console listener, on a loopback port of the test's.
        engine::ServicesSeam().GetRPC = engine::DefaultServicesCalls().GetRPC;
        engine::SetConsoleListenPoint({platform::net::LoopbackAddress(), 0});
    }
    void TearDown() override {
        PlayedCaptureTest::TearDown();
        engine::SetConsoleListenPoint(engine::DefaultConsoleListenPoint());
    }

    // The volume of the one row of kAllTrafficReport, as the console reads it; none for a reply
    // that is not such a report (or has no row).
    std::optional<std::uint64_t> ReportedBytes() {
        engine_test::Client client(engine::ConsoleListenPort());
        client.Send(engine_test::Request(1, 1, engine_test::Text(kAllTrafficReport)));
        const engine_test::Bytes reply = client.ReadToEnd();
        client.SendDone();
        reports_test::TotalsReader reader(kNoEventsOption);
        if (!reader.Read(reports_test::FramesOf(reply, 2)) || reader.rows.size() != 1) return std::nullopt;
        return reader.rows[0].volume;
    }
};

TEST_F(MinuteByTheClock, a_played_capture_reaches_the_file_and_the_reports_when_its_minute_ends) {
    auto clock = std::make_shared<rt::FakeClock>();
    rt::ScopedClock in_force(clock);
    engine::ForgetTimeNow();

    const std::string pcap = root().Root() + "/office-lan.pcap";
    ASSERT_TRUE(office_lan::WriteOfficeLanCapture(pcap));
    const e2e_test::PlayedFile played = e2e_test::MakePlayedFile(pcap, root().Root());
    ASSERT_FALSE(played.frames.empty());
    Configure(played.path);
    ASSERT_TRUE(StartVtlsrv());
    const e2e_test::EngineOutcome taken = TakeCapture();
    ASSERT_TRUE(taken.sentinel_counted);
    ASSERT_TRUE(taken.running_after_sentinel);
    const e2e_test::StatsTotals counted = e2e_test::StatsOfEntries(taken.entries);
    ASSERT_FALSE(counted.empty());
    ASSERT_TRUE(engine_test::WaitFor([] { return engine::ConsoleListenPort() != 0; }));

    // The minute of the capture has not ended: nothing of it is in the file or the reports yet.
    EXPECT_TRUE(e2e_test::StatsOfFile(ReadStatsFile()).empty());
    EXPECT_EQ(ReportedBytes().value_or(0), 0u);

    // The clock passes the minute's end; no frame comes.
    clock->AdvanceMilliseconds(61'000);
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    e2e_test::StatsTotals stored;
    while ((stored = e2e_test::StatsOfFile(ReadStatsFile())) != counted && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(stored == counted) << stored.size() << " pairs stored of " << counted.size();
    EXPECT_EQ(ReportedBytes(), TotalBytes(counted));

    // Still running: nothing of this came from a stop.
    EXPECT_FALSE(engine::StopEvent().IsSet());
    engine::StopEngine();
    EXPECT_TRUE(StopVtlsrv());
}

}  // namespace
