// vtlsrv as a process: it serves a pcap file as its offline adapter until SIGTERM stops it (the
// reader's pending read then ends), starts again with changed settings, and exits with a failure
// status when it finds no adapter to bind.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <future>

#include "platform/capture/offline_settings.h"
#include "tests/drivers/nt/device_records.h"
#include "tests/drivers/nt/vtlsrv_process.h"
#include "tests/platform/capture/pcap_fixture.h"
#include "tests/support/machine_root.h"
#include "tests/support/shared_captures.h"

namespace {

using capture_test::Bytes;
using capture_test::EthernetFrame;
using driver_test::ChildProcess;
using driver_test::DeviceRecord;

class VtlsrvTest : public test_support::MachineRootTest {
protected:
    void UseFile(const std::string& path) { machine_root_.SetSetupString(platform::capture::kAdapterPcapFileValue, path); }
};

TEST_F(VtlsrvTest, serves_a_capture_until_sigterm_which_ends_the_pending_read) {
    VTL_REQUIRE_SHARED_CAPTURE(path, "dpkt/http.pcap");
    UseFile(path.string());
    const std::vector<DeviceRecord> expected =
        driver_test::ExpectedRecords(capture_test::ReadPcap(path.string()).frames, driver::DriverSettings{});

    ChildProcess vtlsrv;
    ASSERT_EQ(driver_test::StartVtlsrv(vtlsrv), 0);
    capture::DeviceClient client;
    ASSERT_TRUE(driver_test::OpenWhenServed(vtlsrv, client));
    EXPECT_EQ(driver_test::ReadRecords(client, expected.size()), expected);

    // The file is done: the next read waits, until the stop.
    std::vector<std::uint8_t> buffer(capture::kReadSizeSet1);
    auto pending = std::async(std::launch::async, [&] { return client.Read(buffer); });
    EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_TRUE(driver_test::StopVtlsrv(vtlsrv));
    EXPECT_EQ(pending.get().bytes, 0u);
    EXPECT_NE(client.Read(buffer).status, capture::kStatusSuccess);
    EXPECT_EQ(::access(capture::DeviceSocketPath().c_str(), F_OK), -1);
}

TEST_F(VtlsrvTest, restarted_with_diagnostic_mode_2_it_gives_whole_frames) {
    const Bytes arp = EthernetFrame(60, 0x0806);
    const Bytes other = EthernetFrame(80, 0x88B5, 9);
    const std::string path = machine_root_.Root() + "/arp.pcap";
    capture_test::WriteBytes(path, capture_test::PcapFile(1, {{1, 0, arp}, {1, 1, other}}));
    UseFile(path);
    for (const std::uint32_t mode : {0u, 2u}) {
        SCOPED_TRACE("DiagnosticMode " + std::to_string(mode));
        // As the diagnostics program does: the value changes while the driver is stopped.
        machine_root_.SetSetupDword("DiagnosticMode", mode);
        ChildProcess vtlsrv;
        ASSERT_EQ(driver_test::StartVtlsrv(vtlsrv), 0);
        capture::DeviceClient client;
        ASSERT_TRUE(driver_test::OpenWhenServed(vtlsrv, client));
        const std::vector<DeviceRecord> expected =
            mode == 2 ? std::vector<DeviceRecord>{{60, arp}, {80, other}}
                      : std::vector<DeviceRecord>{{60, Bytes(arp.begin(), arp.begin() + 18)},
                                                  {80, Bytes(other.begin(), other.begin() + 18)}};
        EXPECT_EQ(driver_test::ReadRecords(client, 2), expected);
        client.Close();
        EXPECT_TRUE(driver_test::StopVtlsrv(vtlsrv));
    }
}

TEST_F(VtlsrvTest, without_a_usable_adapter_it_exits_with_a_failure_status) {
    // A network namespace of its own has only a loopback interface, which is never bound.
    std::string skip;
    ChildProcess vtlsrv;
    int started = -1;
    std::thread inside([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            skip = "cannot make a network namespace here (needs root)";
            return;
        }
        started = driver_test::StartVtlsrv(vtlsrv);
    });
    inside.join();
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_EQ(started, 0);
    ASSERT_EQ(vtlsrv.Wait(static_cast<int>(driver_test::kProcessWaitLimit.count() * 1000)),
              ChildProcess::WaitResult::kEnded);
    EXPECT_TRUE(vtlsrv.status().exited);
    EXPECT_NE(vtlsrv.status().code, 0);
    // The engine's open then finds no device: its message 6.
    capture::DeviceClient client;
    EXPECT_EQ(client.Open(capture::DeviceSocketPath()), capture::kStatusObjectNameNotFound);
}

}  // namespace
