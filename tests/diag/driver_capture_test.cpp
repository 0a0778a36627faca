// The diagnostic capture on the NT family: vtlsrv registered as the service "vtlsrv" on an offline
// adapter playing a pcap fixture, restarted by the report in the diagnostic mode, read into
// ./vrdiag.pkt and put back in its normal mode by Close; and the ways the driver's open fails.

#include <gtest/gtest.h>

#include "diag/diag_session.h"
#include "diag/diag_strings.h"
#include "include/capture/device_client.h"
#include "tests/diag/diag_fixture.h"

namespace {

using diag_test::Bytes;
using diag_test::Contains;
using diag_test::DiagnosticMode;
using diag_test::DiagTest;
using diag_test::FileMode;
using diag_test::FramesOf;
using diag_test::ReadCaptureFile;
using diag_test::RecordingView;
using diag_test::ServiceState;
namespace scm = platform::scm;

// 192.168.1.0/24 as the Subnets value writes it.
constexpr char kSubnets[] = "0:1a8c0:ffffff";

class DriverCaptureTest : public DiagTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(report_.Open(diag::kReportFileName));
        machine_root_.SetSetupString("Subnets", kSubnets);
    }

    // Captures until the file holds `frames` frames, then closes.
    std::vector<Bytes> CaptureAndClose(diag::DiagSession& session, std::size_t frames) {
        session.StartCapture();
        EXPECT_EQ(view_.Enabled(diag::kStopCaptureButton), 1);
        std::vector<Bytes> seen;
        EXPECT_TRUE(view_.RunUntil([&] {
            seen = FramesOf(ReadCaptureFile(PacketPath()).blocks);
            return seen.size() >= frames;
        })) << "frames captured: " << seen.size();
        session.Close();
        view_.RunPosted();
        return FramesOf(ReadCaptureFile(PacketPath()).blocks);
    }

    RecordingView view_;
};

TEST_F(DriverCaptureTest, the_report_restarts_vtlsrv_in_the_diagnostic_mode_and_the_file_holds_whole_frames) {
    const std::vector<Bytes> frames = diag_test::FixtureFrames();
    RegisterVtlsrv(frames);
    StartDriverService();  // running in its normal mode, as on a monitor machine
    // Links planted at both names: each is replaced, its target untouched.
    const std::string target = machine_root_.Root() + "/elsewhere";
    std::ofstream(target) << "kept";
    for (const std::string& link : {ReportPath(), PacketPath()}) {
        std::filesystem::remove(link);
        std::filesystem::create_symlink(target, link);
    }
    ASSERT_TRUE(report_.Open(diag::kReportFileName));

    diag::DiagSession session(report_, view_.View());
    session.WriteReport();
    EXPECT_TRUE(session.DriverOpened());
    EXPECT_EQ(DiagnosticMode(), 2);
    EXPECT_EQ(ServiceState(), scm::kServiceRunning);
    EXPECT_EQ(view_.Enabled(diag::kCloseButton), 0) << "Close waits for the report";
    EXPECT_EQ(view_.Enabled(diag::kStartCaptureButton), -1);
    EXPECT_EQ(view_.Enabled(diag::kStopCaptureButton), 0);
    view_.RunPosted();
    EXPECT_EQ(view_.messages, std::vector<std::uint32_t>{diag::kReportStored});
    EXPECT_EQ(view_.Enabled(diag::kCloseButton), 1);

    EXPECT_EQ(CaptureAndClose(session, frames.size()), frames);
    EXPECT_EQ(view_.messages, (std::vector<std::uint32_t>{diag::kReportStored, diag::kPacketsStored}));
    EXPECT_EQ(DiagnosticMode(), -1) << "the normal mode is back";
    EXPECT_EQ(ServiceState(), scm::kServiceRunning);

    const diag_test::CaptureFile file = ReadCaptureFile(PacketPath());
    ASSERT_TRUE(file.valid);
    ASSERT_EQ(file.subnets.size(), 1u);
    EXPECT_EQ(file.subnets[0].mask, 0x00FFFFFFu);
    EXPECT_EQ(file.subnets[0].address, 0x0001A8C0u);
    const auto size = std::filesystem::file_size(PacketPath());
    EXPECT_EQ(session.Total(), size - file.header_size - 16 * file.blocks.size());
    EXPECT_EQ(view_.shown_total, session.Total());
    EXPECT_EQ(FileMode(PacketPath()), 0600u);
    EXPECT_EQ(FileMode(ReportPath()), 0600u);
    EXPECT_EQ(diag_test::ReadText(target), "kept");
    const auto lines = ReportLines();
    EXPECT_FALSE(Contains(lines, "Subnets not found"));
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("failed"), std::string::npos) << line;
        EXPECT_EQ(line.find("Error"), std::string::npos) << line;
    }
}

TEST_F(DriverCaptureTest, a_capture_without_traffic_holds_only_the_header_and_close_ends_its_waiting_read) {
    RegisterVtlsrv({});
    diag::DiagSession session(report_, view_.View());
    session.WriteReport();
    ASSERT_TRUE(session.DriverOpened());
    session.StartCapture();
    // The thread has written the header and reads from the silent device.
    ASSERT_TRUE(view_.RunUntil([&] { return ReadCaptureFile(PacketPath()).valid; }));
    session.Close();

    const diag_test::CaptureFile file = ReadCaptureFile(PacketPath());
    EXPECT_TRUE(file.valid);
    EXPECT_EQ(file.blocks.size(), 0u);
    EXPECT_EQ(std::filesystem::file_size(PacketPath()), 12u + 12u);
    EXPECT_EQ(session.Total(), 0u);
    EXPECT_EQ(DiagnosticMode(), -1);
    EXPECT_EQ(ServiceState(), scm::kServiceRunning);
    for (const std::string& line : ReportLines()) EXPECT_EQ(line.find("ReadFile failed"), std::string::npos) << line;
}

TEST_F(DriverCaptureTest, a_vtlsrv_stopped_beforehand_is_started_in_the_diagnostic_mode) {
    RegisterVtlsrv(diag_test::FixtureFrames());
    ASSERT_EQ(ServiceState(), scm::kServiceStopped);
    diag::DiagSession session(report_, view_.View());
    session.WriteReport();
    EXPECT_TRUE(session.DriverOpened());
    EXPECT_EQ(DiagnosticMode(), 2);
    EXPECT_EQ(ServiceState(), scm::kServiceRunning);
    view_.RunPosted();
    session.Close();
    EXPECT_EQ(DiagnosticMode(), -1);
    EXPECT_EQ(ServiceState(), scm::kServiceRunning);
    EXPECT_EQ(view_.messages, std::vector<std::uint32_t>{diag::kReportStored}) << "no capture, no string 105";
}

TEST_F(DriverCaptureTest, an_unregistered_vtlsrv_fails_the_open_and_leaves_no_diagnostic_mode) {
    diag::DiagSession session(report_, view_.View());
    session.WriteReport();
    EXPECT_FALSE(session.DriverOpened());
    EXPECT_EQ(view_.Enabled(diag::kStartCaptureButton), 0);
    EXPECT_EQ(view_.Enabled(diag::kStopCaptureButton), 0);
    EXPECT_EQ(DiagnosticMode(), -1);
    const auto lines = ReportLines();
    EXPECT_TRUE(Contains(lines, "Stopping the service vtlsrv failed, error 1060: "
                                "The specified service does not exist as an installed service."));
    EXPECT_TRUE(Contains(lines, "Error opening driver: Last error = 1060"));
    // Start Capture is disabled; a command that came anyway starts nothing.
    session.StartCapture();
    EXPECT_FALSE(session.CaptureStarted());
    // A close before the report's notice came (a termination signal): no box holds the program up.
    session.Close();
    view_.RunPosted();
    EXPECT_TRUE(view_.messages.empty());
    EXPECT_EQ(DiagnosticMode(), -1);
}

TEST_F(DriverCaptureTest, a_refused_stop_fails_the_open_and_leaves_the_service_as_it_was) {
    RegisterStandIn("refuse-stop");
    StartDriverService();
    diag::DiagSession session(report_, view_.View());
    session.WriteReport();
    EXPECT_FALSE(session.DriverOpened());
    EXPECT_EQ(view_.Enabled(diag::kStartCaptureButton), 0);
    EXPECT_EQ(DiagnosticMode(), -1);
    EXPECT_EQ(ServiceState(), scm::kServiceRunning);
    const auto lines = ReportLines();
    EXPECT_TRUE(Contains(lines, "Stopping the service vtlsrv failed, error 1052: "
                                "The requested control is not valid for this service."));
    EXPECT_TRUE(Contains(lines, "Error opening driver: Last error = 1052"));
    session.Close();
    EXPECT_EQ(StandInStarts(), std::vector<std::string>{"-"}) << "started once, by the test";
}

TEST_F(DriverCaptureTest, a_device_held_by_another_program_leaves_vtlsrv_running_in_its_normal_mode) {
    RegisterVtlsrv(diag_test::FixtureFrames());
    StartDriverService();
    capture::DeviceClient monitor;
    ASSERT_EQ(monitor.Open(capture::DeviceSocketPath()), capture::kStatusSuccess);
    scm::ServiceStatus before;
    ASSERT_EQ(scm::QueryServiceStatus(diag::kDriverServiceName, &before), 0u);

    diag::DiagSession session(report_, view_.View());
    session.WriteReport();
    EXPECT_FALSE(session.DriverOpened());
    EXPECT_EQ(DiagnosticMode(), -1);
    EXPECT_EQ(ServiceState(), scm::kServiceRunning);
    EXPECT_TRUE(monitor.IsOpen()) << "the monitor's open was left alone";
    const auto lines = ReportLines();
    EXPECT_TRUE(Contains(lines, "The capture device is in use by another program: stop the monitor first, "
                                "then run vrdiag again"));
    EXPECT_TRUE(Contains(lines, "Error opening driver: Last error = 32"));
    session.Close();
    EXPECT_EQ(ServiceState(), scm::kServiceRunning);
    monitor.Close();
}

TEST_F(DriverCaptureTest, a_device_that_cannot_be_opened_after_the_write_leaves_no_diagnostic_mode_after_close) {
    RegisterStandIn("serve-nothing");
    StartDriverService();
    diag::DiagSession session(report_, view_.View());
    session.WriteReport();
    EXPECT_FALSE(session.DriverOpened());
    EXPECT_TRUE(Contains(ReportLines(), "Failed to Load driver, Last Error = 2"));
    EXPECT_TRUE(Contains(ReportLines(), "Error opening driver: Last error = 2"));
    EXPECT_EQ(DiagnosticMode(), 2) << "until Close";
    session.Close();
    EXPECT_EQ(DiagnosticMode(), -1);
    EXPECT_EQ(ServiceState(), scm::kServiceRunning);
    // The test's start, the diagnostic restart, the normal one.
    EXPECT_EQ(StandInStarts(), (std::vector<std::string>{"-", "2", "-"}));
}

}  // namespace
