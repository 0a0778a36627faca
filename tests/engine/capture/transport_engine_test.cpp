// The engine playing one pcap file, as the driver host's registry values choose it for an offline
// adapter, through either capture path: on the NT family through vtlsrv's device, on the Windows 95
// family through libVtlTrnsp.so and the VxD stand-in. Either way its analysis threads receive
// every IP frame of the file, whole and in order.
//
// The transport library finds its adapter among the machine's interfaces, so the Windows 95 run
// starts the engine inside a network namespace of the test's own, holding one veth pair.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/capture/packet_buffer.h"
#include "engine/core/engine_state.h"
#include "include/capture/device_protocol.h"
#include "platform/capture/offline_settings.h"
#include "tests/drivers/nt/vtlsrv_process.h"
#include "tests/support/run_command.h"
#include "tests/engine/capture/capture_fixture.h"

using test_support::RunIp;

namespace {

using capture_test::Bytes;
using engine_test::Reports;
using platform::process::ChildProcess;

constexpr auto kWaitLimit = std::chrono::seconds(60);

struct PcapFrame {
    std::uint32_t seconds = 0;
    std::uint32_t microseconds = 0;
    Bytes bytes;
};

// A classic pcap file of Ethernet frames: magic, version 2.4, zone, accuracy, snapshot length,
// link type 1; then per frame its time, stored and wire lengths and bytes.
Bytes PcapFile(const std::vector<PcapFrame>& frames) {
    Bytes out;
    capture_test::PutLe32(out, 0xA1B2C3D4);
    capture_test::PutLe16(out, 2);
    capture_test::PutLe16(out, 4);
    capture_test::PutLe32(out, 0);
    capture_test::PutLe32(out, 0);
    capture_test::PutLe32(out, 65535);
    capture_test::PutLe32(out, 1);
    for (const PcapFrame& f : frames) {
        capture_test::PutLe32(out, f.seconds);
        capture_test::PutLe32(out, f.microseconds);
        capture_test::PutLe32(out, static_cast<std::uint32_t>(f.bytes.size()));
        capture_test::PutLe32(out, static_cast<std::uint32_t>(f.bytes.size()));
        capture_test::Append(out, f.bytes);
    }
    return out;
}

// An Ethernet frame of `size` bytes of the given type, its data counting up from `first`.
Bytes Frame(std::size_t size, std::uint16_t type, std::uint8_t first) {
    Bytes out{0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x02,
              static_cast<std::uint8_t>(type >> 8), static_cast<std::uint8_t>(type)};
    for (std::size_t i = out.size(); i < size; ++i) out.push_back(static_cast<std::uint8_t>(first + i));
    return out;
}

// 120 frames: IP frames of many sizes between ARP frames and frames of an unknown type, which
// the capture filter keeps only in part.
std::vector<PcapFrame> FileFrames() {
    std::vector<PcapFrame> frames;
    for (std::uint32_t i = 0; i < 120; ++i) {
        std::uint16_t type = 0x0800;
        if (i % 5 == 1) type = 0x0806;
        if (i % 7 == 3) type = 0x1234;
        Bytes frame = Frame(60 + (i * 37) % 1455, type, static_cast<std::uint8_t>(i));
        if (type == 0x0800) frame[14] = 0x45;
        frames.push_back({1000 + i / 10, (i % 10) * 1000, frame});
    }
    return frames;
}

std::vector<Bytes> IpFrames(const std::vector<PcapFrame>& frames) {
    std::vector<Bytes> ip;
    for (const auto& f : frames) {
        if (f.bytes[12] == 0x08 && f.bytes[13] == 0x00) ip.push_back(f.bytes);
    }
    return ip;
}

// Whether a Unix socket listens at `path` (the listening flag of /proc/net/unix), without
// connecting to it: a connection would be an open of the device.
bool Listening(const std::string& path) {
    std::ifstream table("/proc/net/unix");
    std::string line;
    while (std::getline(table, line)) {
        if (line.size() > path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0 &&
            line.find(" 00010000 ") != std::string::npos) {
            return true;
        }
    }
    return false;
}

class TransportEngineTest : public capture_test::CaptureTest {
protected:
    void SetUp() override {
        CaptureTest::SetUp();
        frames_ = FileFrames();
        const std::string file = root().ProgramDir() + "/play.pcap";
        root().WriteProgramFile("play.pcap", capture_test::AsText(PcapFile(frames_)));
        root().SetSetupString(platform::capture::kAdapterPcapFileValue, file);
        root().SetSetupDword(platform::capture::kAdapterPcapPacedValue, 0);
        root().SetSetupString("Subnets", "0:1a8c0:ffffff");
        ASSERT_TRUE(Load());

        // The analysis thread as the engine runs it, keeping the IP frames it is handed.
        engine::AnalysisSeam().AnalyzePackets = [this](int index) {
            engine::CapturePacketBuffer buffer;
            if (!buffer.Init(engine::PacketBufferCapacity(index))) return 0;
            while (!engine::StopEvent().IsSet()) {
                const std::optional<capture::CaptureRecord> record = buffer.ReadCaptureRecord();
                if (!record) continue;
                const auto captured = record->Captured();
                if (captured.size() < 14 || captured[12] != 0x08 || captured[13] != 0x00) continue;
                std::lock_guard hold(lock_);
                received_.emplace_back(captured.begin(), captured.end());
                lengths_ok_ = lengths_ok_ && record->FrameLength() == captured.size();
            }
            return 0;
        };
    }

    // Waits until the analysis thread has every IP frame of the file (or the limit passed), then
    // stops the engine.
    void ExpectEveryIpFrame() {
        const std::vector<Bytes> expected = IpFrames(frames_);
        const auto limit = std::chrono::steady_clock::now() + kWaitLimit;
        while (std::chrono::steady_clock::now() < limit) {
            {
                std::lock_guard hold(lock_);
                if (received_.size() >= expected.size()) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        engine::StopEngine();
        std::lock_guard hold(lock_);
        EXPECT_EQ(received_.size(), expected.size());
        EXPECT_TRUE(received_ == expected) << "the IP frames differ from the file's";
        EXPECT_TRUE(lengths_ok_);
    }

    std::vector<PcapFrame> frames_;
    std::mutex lock_;
    std::vector<Bytes> received_;
    bool lengths_ok_ = true;
};

TEST_F(TransportEngineTest, ThroughVtlsrvTheAnalysisThreadsGetEveryIpFrame) {
    ChildProcess vtlsrv;
    ASSERT_EQ(driver_test::StartVtlsrv(vtlsrv), 0);
    const std::string socket = capture::DeviceSocketPath().string();
    const auto limit = std::chrono::steady_clock::now() + kWaitLimit;
    while (!Listening(socket) && std::chrono::steady_clock::now() < limit) {
        ASSERT_NE(vtlsrv.Wait(10), ChildProcess::WaitResult::kEnded) << "vtlsrv ended";
    }
    ASSERT_EQ(ServeInit(), 1);
    ExpectEveryIpFrame();
    EXPECT_TRUE(Reports::All().empty()) << Reports::All().front().text;
    EXPECT_TRUE(driver_test::StopVtlsrv(vtlsrv));
}

TEST_F(TransportEngineTest, ThroughTheTransportLibraryTheAnalysisThreadsGetEveryIpFrame) {
    platform::runtime::SetMachineFamily(platform::runtime::MachineFamily::kWindows95);
    std::string skip;
    int served = -1;
    // The engine's threads, started from this thread, stay in its namespace.
    std::thread inside([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            skip = "cannot make a network namespace here (needs root)";
            return;
        }
        if (!RunIp({"link", "add", "vtl95a", "type", "veth", "peer", "name", "vtl95b"}) ||
            !RunIp({"addr", "add", "10.231.95.1/24", "dev", "vtl95a"}) || !RunIp({"link", "set", "vtl95a", "up"}) ||
            !RunIp({"link", "set", "vtl95b", "up"})) {
            skip = "cannot set up a veth pair (ip from iproute2)";
            return;
        }
        served = ServeInit();
    });
    inside.join();
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_EQ(served, 1);
    ExpectEveryIpFrame();
    EXPECT_TRUE(Reports::All().empty()) << Reports::All().front().text;
    EXPECT_EQ(engine::ReportedTransportNetwork().network, capture_test::Ip(10, 231, 95, 0));
}

}  // namespace
