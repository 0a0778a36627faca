// Every Ethernet capture of the shared folder played through vtlsrv into the engine: the volumes
// the engine counts per connection match the test's own count of the capture, the statistics file
// holds them per endpoint pair, malformed frames leave the engine decoding, nothing is written
// to the adapter; the ARCNET capture is refused when vtlsrv opens it.

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "engine/core/engine_state.h"
#include "platform/fs/machine_root.h"
#include "tests/e2e/played_capture.h"
#include "tests/support/shared_captures.h"

namespace {

using e2e_test::CountRules;
using e2e_test::EngineOutcome;
using e2e_test::PairCounts;
using e2e_test::PlayedFile;

std::string ReportsText() {
    std::ostringstream out;
    for (const engine_test::Report& r : engine_test::Reports::All()) out << "\n  report " << r.type << ": " << r.text;
    return out.str();
}

// Every key where the two counts differ, both sides shown.
std::string Differences(const PairCounts& expected, const PairCounts& engine) {
    std::ostringstream out;
    const auto side = [](const PairCounts& counts, const e2e_test::PairKey& key) {
        const auto it = counts.find(key);
        if (it == counts.end()) return std::string("none");
        return std::to_string(it->second.volume1) + "/" + std::to_string(it->second.volume2) + " (" +
               std::to_string(it->second.frames) + ")";
    };
    PairCounts all = expected;
    all.insert(engine.begin(), engine.end());
    for (const auto& [key, unused] : all) {
        const auto a = expected.find(key);
        const auto b = engine.find(key);
        if (a != expected.end() && b != engine.end() && a->second == b->second) continue;
        out << "\n  " << e2e_test::Describe(key) << ": counted " << side(expected, key) << ", engine "
            << side(engine, key);
    }
    return out.str();
}

class CaptureVolumes : public e2e_test::PlayedCaptureTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Plays the capture; a run across the end of a statistics slice is run again, since the
    // slice's end resets the counters the comparison reads.
    EngineOutcome Play(const std::filesystem::path& capture, PlayedFile& played) {
        EngineOutcome outcome;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (attempt > 0) {
                TearDown();
                SetUp();
            }
            played = e2e_test::MakePlayedFile(capture, root().Root());
            if (played.frames.empty()) return outcome;
            Configure(played.path);
            if (!StartVtlsrv()) return outcome;
            outcome = RunEngine();
            if (!outcome.slice_ended_during_run) break;
        }
        return outcome;
    }
};

TEST_P(CaptureVolumes, engine_volumes_per_connection_and_endpoint_pair_match_the_capture) {
    VTL_REQUIRE_SHARED_CAPTURE(capture, GetParam());
    PlayedFile played;
    const EngineOutcome outcome = Play(capture, played);
    ASSERT_FALSE(played.frames.empty()) << "libpcap cannot read " << capture;
    ASSERT_TRUE(outcome.sentinel_counted) << "the engine did not decode the whole capture" << ReportsText();

    // Malformed frames leave the engine running: it went on to the sentinel and was not stopping.
    EXPECT_TRUE(outcome.running_after_sentinel);
    for (const engine_test::Report& r : engine_test::Reports::All()) {
        EXPECT_NE(r.type, NotifyFatal) << r.text;
    }

    const CountRules rules{e2e_test::PlayedSubnets(), true, true};
    const PairCounts expected = e2e_test::CountCapture(played.frames, rules);
    const PairCounts engine = e2e_test::CountsOfEntries(outcome.entries);
    EXPECT_TRUE(expected == engine) << "per connection (sender 1 / sender 2 bytes):"
                                    << Differences(expected, engine);

    // What the entries counted reaches the statistics file, per endpoint pair.
    for (const engine::ConnectionEntry& e : outcome.entries) {
        if (e.kind < engine::frame_kind::kOtherIp || (e.volume1 == 0 && e.volume2 == 0)) continue;
        EXPECT_NE(e.flags & engine::connection_flags::kToBeWritten, 0u)
            << "never written: kind " << e.kind << " service " << e.service_port;
        EXPECT_NE(e.id1, 0u);
        EXPECT_NE(e.id2, 0u);
    }
    EXPECT_TRUE(e2e_test::StatsOfFile(outcome.stats) == e2e_test::StatsOfEntries(outcome.entries));

    // The driver handed every block over: no skipped-blocks event.
    for (const engine::ConnectionEntry& e : outcome.entries) {
        EXPECT_FALSE(e.kind == 0 && e.type == 1 && e.subtype == 3 && e.volume1 != 0)
            << e.volume1 << " capture blocks skipped";
    }
    EXPECT_TRUE(FramesWritten().empty()) << "the engine wrote frames while playing a foreign capture";
    EXPECT_TRUE(StopVtlsrv());
}

std::string CaseName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(SharedCaptures, CaptureVolumes,
                         ::testing::Values("tcpdump/ipx.pcap", "tcpdump/eapon1.pcap", "tcpdump/dns_udp.pcap",
                                           "tcpdump/dns_tcp.pcap", "tcpdump/print-flags.pcap",
                                           "tcpdump/tcp_rst_data.pcap", "dpkt/http.pcap", "dpkt/dns_icmp.pcap",
                                           "pcapfix/test.pcap",
                                           // malformed frames and files
                                           "tcpdump/nbns-valgrind.pcap", "tcpdump/ipx-invalid-length.pcap",
                                           "tcpdump/aarp-heapoverflow-1.pcap", "tcpdump/dns-badlabel.pcap",
                                           "dpkt/truncated_dns.pcap", "dpkt/truncated_dns_2.pcap",
                                           "pcapfix/test_damaged.pcap"),
                         CaseName);

class ArcnetCapture : public e2e_test::PlayedCaptureTest {};

TEST_F(ArcnetCapture, is_refused_at_open_and_the_engine_runs_on_without_capture) {
    VTL_REQUIRE_SHARED_CAPTURE(capture, "tcpdump/heapoverflow-atalk_print.pcap");
    Configure(capture);
    // vtlsrv makes its device before it opens the adapter: it serves for a moment, then ends.
    ASSERT_EQ(vtlsrv_.Start(platform::fs::BesideExecutable("vtlsrv"), {}), 0);
    ASSERT_EQ(vtlsrv_.Wait(30000), platform::process::ChildProcess::WaitResult::kEnded);
    EXPECT_TRUE(vtlsrv_.status().exited);
    EXPECT_NE(vtlsrv_.status().code, 0);

    ASSERT_TRUE(Load());
    EXPECT_EQ(ServeInit(), 1);
    const auto reports = engine_test::Reports::All();
    ASSERT_EQ(reports.size(), 1u) << ReportsText();
    EXPECT_EQ(reports[0].text, "Failed to load driver. Monitoring features are not active.");
    EXPECT_EQ(reports[0].type, NotifyError);
    EXPECT_FALSE(engine::StopEvent().IsSet());
    engine::StopEngine();
    EXPECT_TRUE(engine::ShutdownCompleted());
}

}  // namespace
