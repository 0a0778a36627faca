// A capture file vrdiag wrote, played back by the engine's own reader of recordings.

#include <gtest/gtest.h>

#include "diag/diag_session.h"
#include "engine/capture/playback_file.h"
#include "tests/diag/diag_fixture.h"
#include "tests/engine/support/engine_fixture.h"

namespace {

using diag_test::Bytes;
namespace scm = platform::scm;

class DiagPlaybackTest : public engine_test::EngineTest {
protected:
    void TearDown() override {
        scm::ServiceStatus status;
        scm::StopService(diag::kDriverServiceName, &status);
        engine_test::EngineTest::TearDown();
    }
};

TEST_F(DiagPlaybackTest, the_engines_playback_hands_out_the_recorded_frames) {
    const std::vector<Bytes> frames = diag_test::FixtureFrames();
    std::vector<capture_test::PcapFrame> pcap;
    for (const Bytes& frame : frames) pcap.push_back({1, 0, frame, 0});
    const std::string pcap_file = root().Root() + "/adapter.pcap";
    capture_test::WriteBytes(pcap_file, capture_test::PcapFile(1, pcap));
    root().SetSetupString(platform::capture::kAdapterPcapFileValue, pcap_file);
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    ASSERT_EQ(scm::CreateService(diag::kDriverServiceName, platform::fs::BesideExecutable("vtlsrv")), 0u);

    const std::string packets = root().ProgramDir() + "/vrdiag.pkt";
    {
        test_support::ScopedCurrentDirectory here(root().ProgramDir());
        diag::DiagReport report;
        ASSERT_TRUE(report.Open(diag::kReportFileName));
        diag_test::RecordingView view;
        diag::DiagSession session(report, view.View());
        session.WriteReport();
        ASSERT_TRUE(session.DriverOpened());
        session.StartCapture();
        ASSERT_TRUE(view.RunUntil(
            [&] { return diag_test::FramesOf(diag_test::ReadCaptureFile(packets).blocks).size() >= frames.size(); }));
        session.Close();
    }

    ASSERT_TRUE(Load());
    engine::RegisterStatusCallback(&engine_test::Reports::Callback);
    engine::PlaybackFile playback;
    engine::PlaybackSettings settings;
    settings.DataFile = packets;
    settings.Speed = 0;
    ASSERT_TRUE(playback.Open(settings));
    std::vector<Bytes> played;
    std::vector<std::uint8_t> buffer(8192);
    while (played.size() < frames.size()) {
        const std::uint32_t bytes = playback.Read(buffer);
        ASSERT_GT(bytes, 0u) << "the playback ended after " << played.size() << " frames";
        Bytes block(buffer.begin(), buffer.begin() + bytes);
        for (const Bytes& frame : diag_test::FramesOf({block})) played.push_back(frame);
    }
    playback.Close();
    played.resize(frames.size());
    EXPECT_EQ(played, frames);
    EXPECT_TRUE(engine_test::Reports::All().empty());
}

}  // namespace
