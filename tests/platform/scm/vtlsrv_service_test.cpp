// vtlsrv as the service "vtlsrv" under the scm layer, on an offline adapter: it reaches RUNNING
// serving its device, and a stop control ends it STOPPED with the device's socket file removed.

#include <gtest/gtest.h>

#include <filesystem>

#include "include/capture/device_client.h"
#include "platform/capture/offline_settings.h"
#include "platform/fs/machine_root.h"
#include "platform/scm/service_manager.h"
#include "tests/platform/capture/pcap_fixture.h"
#include "tests/support/machine_root.h"

namespace {

namespace scm = platform::scm;

class VtlsrvServiceTest : public test_support::MachineRootTest {};

TEST_F(VtlsrvServiceTest, runs_and_stops_as_a_service_on_an_offline_adapter) {
    const std::string pcap = machine_root_.Root() + "/one.pcap";
    capture_test::WriteBytes(pcap, capture_test::PcapFile(1, {{1, 0, capture_test::Bytes(60, 0xAB)}}));
    machine_root_.SetSetupString(platform::capture::kAdapterPcapFileValue, pcap);
    ASSERT_EQ(scm::CreateService("vtlsrv", platform::fs::BesideExecutable("vtlsrv")), 0u);

    ASSERT_EQ(scm::StartService("vtlsrv"), 0u);
    scm::ServiceStatus status;
    ASSERT_EQ(scm::WaitForServiceState("vtlsrv", scm::kServiceRunning, 30000, &status), 0u);
    const std::string device = capture::DeviceSocketPath().string();
    EXPECT_TRUE(std::filesystem::exists(device));
    capture::DeviceClient client;
    EXPECT_EQ(client.Open(device), capture::kStatusSuccess);
    client.Close();

    ASSERT_EQ(scm::StopService("vtlsrv", &status), 0u);
    EXPECT_EQ(status.current_state, scm::kServiceStopped);
    EXPECT_EQ(status.win32_exit_code, 0u);
    EXPECT_EQ(status.service_specific_exit_code, 0u);
    EXPECT_FALSE(std::filesystem::exists(device));
}

}  // namespace
