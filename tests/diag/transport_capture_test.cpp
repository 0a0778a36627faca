// The diagnostic capture on the Windows 95 family: the transport library libVtlTrnsp.so, opened
// in the diagnostic mode on the offline adapter, and stand-ins for libraries lacking an export.

#include <gtest/gtest.h>

#include "diag/diag_session.h"
#include "platform/net/interfaces.h"
#include "platform/runtime/machine_family.h"
#include "tests/diag/diag_fixture.h"

namespace {

using diag_test::Bytes;
using diag_test::Contains;
using diag_test::DiagTest;
using diag_test::FramesOf;
using diag_test::ReadCaptureFile;
using diag_test::RecordingView;

class TransportCaptureTest : public DiagTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::runtime::SetMachineFamily(platform::runtime::MachineFamily::kWindows95));
        ASSERT_TRUE(report_.Open(diag::kReportFileName));
    }

    RecordingView view_;
};

TEST_F(TransportCaptureTest, the_transport_library_records_whole_frames_under_its_adapters_network) {
    // The library runs its adapter search on the machine's own interfaces.
    std::vector<platform::net::Interface> interfaces;
    platform::net::MachineInterfaces(&interfaces);
    const platform::net::Interface* adapter = nullptr;
    for (const auto& iface : interfaces) {
        if (!iface.addresses.empty()) {
            adapter = &iface;
            break;
        }
    }
    if (adapter == nullptr) GTEST_SKIP() << "this machine has no interface with an IPv4 address for the adapter search";
    const std::vector<Bytes> frames = diag_test::FixtureFrames();
    std::vector<capture_test::PcapFrame> pcap;
    for (const Bytes& frame : frames) pcap.push_back({1, 0, frame, 0});
    const std::string file = machine_root_.Root() + "/adapter.pcap";
    capture_test::WriteBytes(file, capture_test::PcapFile(1, pcap));
    machine_root_.SetSetupString(platform::capture::kAdapterPcapFileValue, file);

    diag::DiagSession session(report_, view_.View());
    session.WriteReport();
    ASSERT_TRUE(session.DriverOpened()) << diag_test::ReadText(ReportPath());
    EXPECT_TRUE(Contains(ReportLines(), "Using OrbInitEx"));
    const auto& first = adapter->addresses.front();
    ASSERT_EQ(session.Subnets().size(), 1u);
    EXPECT_EQ(session.Subnets()[0].address, first.address & first.mask);
    EXPECT_EQ(session.Subnets()[0].mask, first.mask);

    session.StartCapture();
    std::vector<Bytes> seen;
    EXPECT_TRUE(view_.RunUntil([&] {
        seen = FramesOf(ReadCaptureFile(PacketPath()).blocks);
        return seen.size() >= frames.size();
    }));
    session.Close();
    view_.RunPosted();
    const diag_test::CaptureFile recorded = ReadCaptureFile(PacketPath());
    ASSERT_TRUE(recorded.valid);
    EXPECT_EQ(FramesOf(recorded.blocks), frames);
    ASSERT_EQ(recorded.subnets.size(), 1u);
    EXPECT_EQ(recorded.subnets[0].address, first.address & first.mask);
    EXPECT_EQ(recorded.subnets[0].mask, first.mask);
    EXPECT_EQ(recorded.subnets[0].flag, 0u);
    EXPECT_EQ(session.Total(), std::filesystem::file_size(PacketPath()) - recorded.header_size - 16 * recorded.blocks.size());
}

TEST_F(TransportCaptureTest, a_library_without_OrbInitEx_is_opened_with_OrbInit) {
    diag::DiagSession session(report_, view_.View(), platform::fs::BesideExecutable("libDiagTrnspNoInitEx.so"));
    session.WriteReport();
    EXPECT_TRUE(session.DriverOpened());
    EXPECT_TRUE(Contains(ReportLines(), "Using OrbInit"));
    EXPECT_FALSE(Contains(ReportLines(), "Using OrbInitEx"));
    // The stand-in's adapter: 192.168.7.9 with 255.255.255.0.
    ASSERT_EQ(session.Subnets().size(), 1u);
    EXPECT_EQ(session.Subnets()[0].address, 0x0007A8C0u);
    EXPECT_EQ(session.Subnets()[0].mask, 0x00FFFFFFu);
    session.Close();
}

TEST_F(TransportCaptureTest, a_library_without_OrbRead_or_none_at_all_fails_with_the_library_line) {
    const struct {
        const char* library;
        const char* error;
    } cases[] = {
        {"libDiagTrnspNoRead.so", "127"},
        {"libNoSuchTransport.so", "126"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        ASSERT_TRUE(report_.Open(diag::kReportFileName));
        const std::string path = platform::fs::ExecutableDir() + "/" + c.library;
        diag::DiagSession session(report_, view_.View(), path);
        session.WriteReport();
        EXPECT_FALSE(session.DriverOpened());
        const auto lines = ReportLines();
        EXPECT_TRUE(Contains(lines, std::string("Failed to load driver DLL, Last Error = ") + c.error));
        EXPECT_TRUE(Contains(lines, std::string("Error opening driver: Last error = ") + c.error));
        EXPECT_TRUE(Contains(lines, "Subnets not found"));
        EXPECT_EQ(view_.Enabled(diag::kStartCaptureButton), 0);
    }
}

}  // namespace
