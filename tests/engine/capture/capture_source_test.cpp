// The capture source over the capture device (a fake device server stands in for the driver
// host), the branch a machine of the Windows 95 family takes, and what the engine's start makes
// of each outcome.

#include "engine/capture/capture_source.h"

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/capture/packet_buffer.h"
#include "engine/capture/transport_source.h"
#include "engine/core/engine_state.h"
#include "engine/net/local_addresses.h"
#include "include/capture/device_client.h"
#include "include/capture/device_protocol.h"
#include "tests/engine/capture/capture_fixture.h"
#include "tests/support/capture/fake_capture_device.h"

namespace {

using capture_test::Block;
using capture_test::Bytes;
using capture_test::CaptureTest;
using capture_test::EthernetFrame;
using capture_test::Record;
using engine_test::Reports;
using engine_test::WaitUntil;
using test_support::FakeCaptureDevice;
namespace rt = platform::runtime;

const char kMsg6[] = "Failed to load driver. Monitoring features are not active.";

class DeviceSourceTest : public CaptureTest {
protected:
    void SetUp() override {
        CaptureTest::SetUp();
        device_ = std::make_unique<FakeCaptureDevice>(capture::DeviceSocketPath());
    }
    void TearDown() override {
        CaptureTest::TearDown();
        device_.reset();
    }

    std::unique_ptr<FakeCaptureDevice> device_;
};

TEST_F(DeviceSourceTest, WithoutADeviceServerMessage6IsAnErrorAndNothingRuns) {
    LoadWithScript("");
    EXPECT_FALSE(engine::TheCaptureSource().Open());
    const auto reports = Reports::All();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, kMsg6);
    EXPECT_EQ(reports[0].type, NotifyError);
    EXPECT_TRUE(reports[0].stop_set_before);
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, ":Reading from driver\n")) << log;
    EXPECT_TRUE(Contains(log, ":capture line ")) << log;
    EXPECT_LT(log.find("Reading from driver"), log.find("capture line"));

    uint8_t buffer[8192];
    const uint8_t frame[60] = {};
    EXPECT_EQ(engine::TheCaptureSource().Read(buffer), 0u);
    EXPECT_FALSE(engine::TheCaptureSource().Write(frame));
}

TEST_F(DeviceSourceTest, ADeviceAlreadyOpenElsewhereIsRefusedWithMessage6) {
    ASSERT_TRUE(device_->Start());
    capture::DeviceClient other;
    ASSERT_EQ(other.Open(device_->SocketPath()), capture::kStatusSuccess);
    LoadWithScript("");
    EXPECT_FALSE(engine::TheCaptureSource().Open());
    EXPECT_EQ(Reports::Count(kMsg6, NotifyError), 1);
    EXPECT_TRUE(Contains(Log(), " error 32\n")) << Log();  // the sharing violation
    EXPECT_EQ(device_->OpenCount(), 1u);
}

TEST_F(DeviceSourceTest, EachAnalysisThreadReadsItsOwnBufferSet) {
    root().SetSetupDword("MultiCPU", 2);
    ASSERT_TRUE(device_->Start());
    device_->SetMultiCpu(2);
    LoadWithScript("");
    ASSERT_TRUE(engine::TheCaptureSource().Open());
    EXPECT_TRUE(engine::TheCaptureSource().IsDevice());
    EXPECT_FALSE(engine::TheCaptureSource().IsPlayback());
    EXPECT_TRUE(Reports::All().empty());

    const Bytes first = Record(1, EthernetFrame(0x11));
    const Bytes second = Record(2, EthernetFrame(0x22, 200), 1514);
    device_->QueueBlock(1, Block(1, {first}));
    device_->QueueBlock(2, Block(1, {second}));
    engine::CapturePacketBuffer buffers[2];
    std::optional<capture::CaptureRecord> records[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(buffers[i].Init(engine::PacketBufferCapacity(i)), 1);
        ASSERT_TRUE(engine::ReadCaptureRecord(buffers[i], records[i]));
    }
    EXPECT_EQ(Bytes(records[0]->Bytes().begin(), records[0]->Bytes().end()), first);
    EXPECT_EQ(Bytes(records[1]->Bytes().begin(), records[1]->Bytes().end()), second);
}

TEST_F(DeviceSourceTest, FramesAreWrittenToTheDeviceByteForByte) {
    ASSERT_TRUE(device_->Start());
    LoadWithScript("");
    ASSERT_TRUE(engine::TheCaptureSource().Open());
    const Bytes frame = EthernetFrame(0x5A, 74);
    EXPECT_TRUE(engine::TheCaptureSource().Write(frame));
    EXPECT_FALSE(engine::TheCaptureSource().Write(Bytes(640, 1)));  // no send buffer that long
    EXPECT_TRUE(engine::TheCaptureSource().Write(Bytes(639, 2)));
    ASSERT_TRUE(device_->WaitForWrittenFrames(2));
    EXPECT_EQ(device_->WrittenFrames(), (std::vector<Bytes>{frame, Bytes(639, 2)}));

    engine::TheCaptureSource().Close();
    EXPECT_FALSE(engine::TheCaptureSource().Write(frame));
    EXPECT_TRUE(device_->WaitUntilClosed());
}

TEST_F(DeviceSourceTest, CloseWakesAReaderWaitingOnTheDevice) {
    ASSERT_TRUE(device_->Start());
    LoadWithScript("");
    ASSERT_TRUE(engine::TheCaptureSource().Open());
    std::atomic<uint32_t> bytes{1};
    std::thread reader([&] {
        uint8_t buffer[8192];
        bytes = engine::TheCaptureSource().Read(buffer);
    });
    ASSERT_TRUE(device_->WaitForPendingRead(1));
    engine::TheCaptureSource().Close();
    reader.join();
    EXPECT_EQ(bytes, 0u);
    uint8_t buffer[8192];
    EXPECT_EQ(engine::TheCaptureSource().Read(buffer), 0u);
}

TEST_F(DeviceSourceTest, TheAdapterAddressComesFromTheDevice) {
    ASSERT_TRUE(device_->Start());
    LoadWithScript("");
    ASSERT_TRUE(engine::TheCaptureSource().Open());
    EXPECT_EQ(engine::TheCaptureSource().AdapterAddress(), std::nullopt);  // an offline adapter
    const capture::HardwareAddress mac = {0x00, 0x50, 0x56, 0x12, 0x34, 0x56};
    device_->SetAdapterAddress(mac);
    EXPECT_EQ(engine::TheCaptureSource().AdapterAddress(), mac);
    engine::TheCaptureSource().Close();
    EXPECT_EQ(engine::TheCaptureSource().AdapterAddress(), std::nullopt);
}

TEST_F(DeviceSourceTest, APlaybackComesBeforeTheDevice) {
    ASSERT_TRUE(device_->Start());
    WriteData("data.rec", capture_test::HeaderItem({}));
    LoadWithScript("[Playback]\nDataFile=data.rec\n");
    ASSERT_TRUE(engine::TheCaptureSource().Open());
    EXPECT_TRUE(engine::TheCaptureSource().IsPlayback());
    EXPECT_FALSE(Contains(Log(), "Reading from driver"));
    EXPECT_EQ(device_->OpenCount(), 0u);
    EXPECT_TRUE(engine::TheCaptureSource().Write(EthernetFrame(1)));  // taken and discarded

    engine::TheCaptureSource().Close();
    EXPECT_FALSE(engine::TheCaptureSource().Write(EthernetFrame(1)));
}

TEST_F(DeviceSourceTest, APlaybackThatCannotBeSetUpFallsBackToTheDevice) {
    ASSERT_TRUE(device_->Start());
    LoadWithScript("[Playback]\nDataFile=absent.rec\n");
    ASSERT_TRUE(engine::TheCaptureSource().Open());
    EXPECT_TRUE(engine::TheCaptureSource().IsDevice());
    EXPECT_TRUE(Contains(Log(), ":Reading from driver\n"));
}

TEST_F(DeviceSourceTest, AWindows95MachineWithoutItsTransportHasNoCapture) {
    platform::runtime::SetMachineFamily(platform::runtime::MachineFamily::kWindows95);
    engine::CaptureSourceSeam().OpenTransport = [](engine::CaptureChannel& channel) {
        return engine::OpenTransport(channel, "libVtlTrnspAbsent.so");
    };
    ASSERT_TRUE(device_->Start());
    LoadWithScript("");
    EXPECT_FALSE(engine::TheCaptureSource().Open());
    EXPECT_EQ(Reports::Count("Unable to locate vtltrnsp.dll. Monitoring features are not active.", NotifyError), 1);
    EXPECT_EQ(device_->OpenCount(), 0u);
}

// The local addresses, found whatever the source.
TEST_F(DeviceSourceTest, LocalAddressesComeFromTheMachinesInterfaces) {
    platform::net::Interface loopback;
    loopback.name = "lo";
    loopback.up = true;
    loopback.loopback = true;
    loopback.addresses = {{capture_test::Ip(127, 0, 0, 1), capture_test::Ip(255, 0, 0, 0)}};
    platform::net::Interface down;
    down.name = "eth1";
    down.addresses = {{capture_test::Ip(10, 9, 9, 9), capture_test::Ip(255, 0, 0, 0)}};
    platform::net::Interface up;
    up.name = "eth0";
    up.up = true;
    up.addresses = {{capture_test::Ip(192, 168, 1, 20), capture_test::Ip(255, 255, 255, 0)},
                    {capture_test::Ip(192, 168, 2, 20), capture_test::Ip(255, 255, 255, 0)}};
    SetInterfaces({loopback, down, up});
    LoadWithScript("");
    engine::TheCaptureSource().Open();
    EXPECT_EQ(engine::LocalAddress(), capture_test::Ip(192, 168, 1, 20));
    EXPECT_EQ(engine::LocalAddressList(),
              (std::vector<uint32_t>{capture_test::Ip(192, 168, 1, 20), capture_test::Ip(192, 168, 2, 20)}));
    EXPECT_TRUE(engine::IsOwnAddress(capture_test::Ip(192, 168, 2, 20)));
    EXPECT_FALSE(engine::IsOwnAddress(capture_test::Ip(127, 0, 0, 1)));
}

TEST_F(DeviceSourceTest, AdapterIPIsTheLocalAddressAndLeavesTheListEmpty) {
    platform::net::Interface up;
    up.name = "eth0";
    up.up = true;
    up.addresses = {{capture_test::Ip(192, 168, 1, 20), capture_test::Ip(255, 255, 255, 0)}};
    SetInterfaces({up});
    root().SetSetupString("AdapterIP", "10.0.0.5");
    LoadWithScript("");
    engine::TheCaptureSource().Open();
    EXPECT_EQ(engine::LocalAddress(), capture_test::Ip(10, 0, 0, 5));
    EXPECT_TRUE(engine::LocalAddressList().empty());
    EXPECT_FALSE(engine::IsOwnAddress(capture_test::Ip(10, 0, 0, 5)));
}

TEST_F(DeviceSourceTest, AMachineWithoutAddressesLogsItAndKeepsNoList) {
    LoadWithScript("");  // the fixture's machine has no interface
    engine::TheCaptureSource().Open();
    EXPECT_EQ(engine::LocalAddress(), 0u);
    EXPECT_TRUE(engine::LocalAddressList().empty());
    EXPECT_TRUE(Contains(Log(), " error 11001\n")) << Log();
}

// The engine's start over each outcome.
class EngineCaptureTest : public DeviceSourceTest {
protected:
    void StartEngine() {
        root().SetSetupString("Subnets", "0:1a8c0:ffffff");
        ASSERT_TRUE(Load());
        engine::ServicesSeam().GetRPC = [this] {
            serving_ = true;
            engine::StopEvent().Wait(rt::kInfinite);
            return 0;
        };
        engine::NameDiscoverySeam().AuxRoutines = [this] {
            ++aux_runs_;
            engine::StopEvent().Wait(rt::kInfinite);
            return 0;
        };
        ASSERT_EQ(ServeInit(), 1);
        WaitUntil([this] { return serving_.load(); });
    }

    std::atomic<bool> serving_{false};
    std::atomic<int> aux_runs_{0};
};

TEST_F(EngineCaptureTest, WithoutADeviceTheEngineServesWithoutCapture) {
    StartEngine();
    EXPECT_EQ(Reports::Count(kMsg6, NotifyError), 1);
    EXPECT_EQ(Reports::All().size(), 1u);
    EXPECT_FALSE(engine::StopEvent().IsSet());  // reset after the capture source was opened
    EXPECT_FALSE(engine::TheCaptureSource().IsOpen());
    EXPECT_EQ(aux_runs_, 0);  // name discovery runs only with capture
    engine::StopEngine();
    EXPECT_TRUE(engine::ShutdownCompleted());
}

TEST_F(EngineCaptureTest, WithADeviceCaptureRunsUntilTheShutdownClosesIt) {
    ASSERT_TRUE(device_->Start());
    StartEngine();
    EXPECT_TRUE(Reports::All().empty());
    EXPECT_TRUE(engine::TheCaptureSource().IsOpen());
    EXPECT_EQ(device_->OpenCount(), 1u);
    WaitUntil([this] { return aux_runs_ == 1; });
    engine::StopEngine();
    EXPECT_FALSE(engine::TheCaptureSource().IsOpen());
    EXPECT_TRUE(device_->WaitUntilClosed());
}

}  // namespace
