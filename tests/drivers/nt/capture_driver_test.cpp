// The driver's start-up, service and unload in this process: a pcap file served as the offline
// adapter to a device client, a scripted live adapter, the failing steps with their events, and
// the stop that wakes the reader.
#include "drivers/nt/capture_driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "include/capture/device_client.h"
#include "platform/capture/offline_settings.h"
#include "platform/log/event_log.h"
#include "tests/drivers/nt/device_records.h"
#include "tests/drivers/nt/fake_adapter.h"
#include "tests/drivers/nt/fake_interfaces.h"
#include "tests/platform/capture/pcap_fixture.h"
#include "tests/support/machine_root.h"
#include "tests/support/shared_captures.h"

namespace {

using capture_test::Bytes;
using capture_test::EthernetFrame;
using capture_test::PcapFrame;
using driver::CaptureDriver;
using driver_test::DeviceRecord;
using driver_test::FakeAdapter;
using driver_test::FakeInterface;
using platform::log::EventLogEntry;

class CaptureDriverTest : public test_support::MachineRootTest {
protected:
    // Makes `path` the offline adapter.
    void UseFile(const std::string& path, bool paced = false) {
        machine_root_.SetSetupString(platform::capture::kAdapterPcapFileValue, path);
        machine_root_.SetSetupDword(platform::capture::kAdapterPcapPacedValue, paced ? 1 : 0);
    }
    std::string WriteFile(std::uint32_t link_type, const std::vector<PcapFrame>& frames) {
        const std::string path = machine_root_.Root() + "/capture.pcap";
        capture_test::WriteBytes(path, capture_test::PcapFile(link_type, frames));
        return path;
    }
    bool SocketExists() const { return ::access(socket_.c_str(), F_OK) == 0; }

    std::string socket_ = capture::DeviceSocketPath().string();
};

// The file's frames reach the client as blocks whose records are the frames as the settings keep
// them, in order, none lost.
void ExpectServed(CaptureDriverTest& test, const std::string& path, const driver::DriverSettings& settings,
                  const std::string& socket) {
    const capture_test::ReadFrames file = capture_test::ReadPcap(path);
    ASSERT_EQ(file.link_type, 1);
    const std::vector<DeviceRecord> expected = driver_test::ExpectedRecords(file.frames, settings);
    ASSERT_FALSE(expected.empty());

    CaptureDriver driver;
    ASSERT_EQ(driver.DriverEntry(), driver::kStatusSuccess) << driver.failure_text();
    capture::DeviceClient client;
    ASSERT_EQ(client.Open(socket), capture::kStatusSuccess);
    const std::vector<DeviceRecord> records = driver_test::ReadRecords(client, expected.size());
    EXPECT_EQ(records, expected);
    client.Close();
}

TEST_F(CaptureDriverTest, shared_captures_are_served_as_the_settings_keep_them) {
    struct Case {
        const char* capture;
        std::uint32_t diagnostic_mode;
        std::uint32_t ipx;
        std::uint32_t http_only;
    };
    const Case cases[] = {
        {"dpkt/http.pcap", 0, 0, 0},       {"dpkt/http.pcap", 2, 0, 0},       {"tcpdump/eapon1.pcap", 0, 0, 0},
        {"tcpdump/eapon1.pcap", 0, 0, 1},  {"tcpdump/eapon1.pcap", 1, 0, 0},  {"tcpdump/ipx.pcap", 0, 1, 0},
        {"tcpdump/ipx.pcap", 0, 0, 0},     {"tcpdump/print-flags.pcap", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.capture) + " DiagnosticMode " + std::to_string(c.diagnostic_mode) + " IPX " +
                     std::to_string(c.ipx) + " HttpOnly " + std::to_string(c.http_only));
        VTL_REQUIRE_SHARED_CAPTURE(path, c.capture);
        UseFile(path.string());
        machine_root_.SetSetupDword("DiagnosticMode", c.diagnostic_mode);
        machine_root_.SetSetupDword("IPX", c.ipx);
        machine_root_.SetSetupDword("HttpOnly", c.http_only);
        driver::DriverSettings settings;
        settings.diagnostic_mode = c.diagnostic_mode;
        settings.ipx = c.ipx;
        settings.http_only = c.http_only;
        if (c.ipx == 0 && c.http_only == 0 && std::string(c.capture) == "tcpdump/ipx.pcap") {
            // Every frame of that capture is IPX: nothing is kept, and nothing would arrive.
            EXPECT_TRUE(driver_test::ExpectedRecords(capture_test::ReadPcap(path.string()).frames, settings).empty());
            continue;
        }
        ExpectServed(*this, path.string(), settings, socket_);
    }
}

TEST_F(CaptureDriverTest, both_buffer_sets_together_carry_every_frame) {
    // A LAN of many hosts, so that both sets get frames.
    VTL_REQUIRE_SHARED_CAPTURE(path, "tcpdump/eapon1.pcap");
    UseFile(path.string());
    machine_root_.SetSetupDword("MultiCPU", 2);
    driver::DriverSettings settings;
    settings.multi_cpu = 2;
    const std::vector<DeviceRecord> expected =
        driver_test::ExpectedRecords(capture_test::ReadPcap(path.string()).frames, settings);

    CaptureDriver driver;
    ASSERT_EQ(driver.DriverEntry(), driver::kStatusSuccess);
    capture::DeviceClient client;
    ASSERT_EQ(client.Open(socket_), capture::kStatusSuccess);
    std::atomic<std::size_t> total{0};
    auto set1 = std::async(std::launch::async, [&] {
        return driver_test::ReadRecords(client, expected.size(), capture::kReadSizeSet1, &total);
    });
    auto set2 = std::async(std::launch::async, [&] {
        return driver_test::ReadRecords(client, expected.size(), capture::kReadSizeSet2, &total);
    });
    // Whichever set ends up without more frames keeps its read pending: the close wakes it.
    while (total.load() < expected.size()) {
        if (set1.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready &&
            set2.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready) {
            break;
        }
    }
    client.Close();
    std::vector<DeviceRecord> records = set1.get();
    const std::vector<DeviceRecord> second = set2.get();
    EXPECT_FALSE(records.empty());
    EXPECT_FALSE(second.empty());
    records.insert(records.end(), second.begin(), second.end());
    auto order = [](const DeviceRecord& a, const DeviceRecord& b) { return a.captured < b.captured; };
    std::vector<DeviceRecord> sorted_expected = expected;
    std::sort(records.begin(), records.end(), order);
    std::sort(sorted_expected.begin(), sorted_expected.end(), order);
    EXPECT_EQ(records, sorted_expected);
}

TEST_F(CaptureDriverTest, a_frame_captured_short_keeps_its_whole_frame_length) {
    const Bytes ip_short = EthernetFrame(60, 0x0800, 0x45);  // 60 of 1514 bytes captured
    const Bytes arp = EthernetFrame(60, 0x0806);
    const std::string path = WriteFile(1, {{1, 0, ip_short, 1514}, {1, 5, arp}});
    UseFile(path);
    struct Case {
        std::uint32_t diagnostic_mode;
        std::vector<DeviceRecord> expected;
    };
    const Case cases[] = {
        {0, {{1514, ip_short}, {60, Bytes(arp.begin(), arp.begin() + 18)}}},
        {1, {{1514, ip_short}, {60, arp}}},
        {2, {{1514, ip_short}, {60, arp}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("DiagnosticMode " + std::to_string(c.diagnostic_mode));
        machine_root_.SetSetupDword("DiagnosticMode", c.diagnostic_mode);
        CaptureDriver driver;
        ASSERT_EQ(driver.DriverEntry(), driver::kStatusSuccess);
        capture::DeviceClient client;
        ASSERT_EQ(client.Open(socket_), capture::kStatusSuccess);
        EXPECT_EQ(driver_test::ReadRecords(client, 2), c.expected);
    }
}

TEST_F(CaptureDriverTest, a_file_of_another_link_type_is_refused_with_event_109) {
    const std::string token_ring = WriteFile(6, {{1, 0, EthernetFrame(60)}});
    std::vector<std::string> files = {token_ring};
    const std::filesystem::path arcnet = test_support::SharedCapture("tcpdump/heapoverflow-atalk_print.pcap");
    if (!arcnet.empty()) files.push_back(arcnet.string());
    machine_root_.SetSetupString("AdapterName", "eth7");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        UseFile(file);
        platform::log::EventLogCapture events;
        CaptureDriver driver;
        EXPECT_EQ(driver.DriverEntry(), 0xC000003Cu);
        // No interface was walked for an offline adapter.
        EXPECT_EQ(events.Entries(), (std::vector<EventLogEntry>{{"vtlsrv", 0xC000003C, {"109,416,C000003C,0,0,eth7"}}}));
        EXPECT_FALSE(SocketExists());
    }
}

TEST_F(CaptureDriverTest, a_frame_written_to_the_offline_adapter_is_appended_to_run_and_succeeds) {
    UseFile(WriteFile(1, {}));
    CaptureDriver driver;
    ASSERT_EQ(driver.DriverEntry(), driver::kStatusSuccess);
    capture::DeviceClient client;
    ASSERT_EQ(client.Open(socket_), capture::kStatusSuccess);

    const Bytes first = EthernetFrame(42, 0x0800, 0x10);
    const Bytes second = EthernetFrame(639, 0x0806, 0x20);
    for (const Bytes& frame : {first, second}) {
        const capture::IoResult written = client.Write(frame);
        EXPECT_EQ(written.status, capture::kStatusSuccess);
        EXPECT_EQ(written.bytes, frame.size());
    }
    EXPECT_EQ(client.Write(EthernetFrame(640)).status, capture::kStatusUnsuccessful);

    const capture_test::ReadFrames sent = capture_test::ReadPcap(platform::capture::SentFramesPath());
    EXPECT_EQ(sent.link_type, 1);
    ASSERT_EQ(sent.frames.size(), 2u);
    EXPECT_EQ(sent.frames[0].bytes, first);
    EXPECT_EQ(sent.frames[1].bytes, second);

    const capture::AdapterResult adapter = client.QueryAdapter();
    EXPECT_EQ(adapter.status, capture::kStatusSuccess);
    EXPECT_FALSE(adapter.address.has_value());
}

TEST_F(CaptureDriverTest, unload_completes_the_pending_read_and_the_reader_sees_the_end) {
    UseFile(WriteFile(1, {}));
    CaptureDriver driver;
    ASSERT_EQ(driver.DriverEntry(), driver::kStatusSuccess);
    ASSERT_TRUE(SocketExists());
    capture::DeviceClient client;
    ASSERT_EQ(client.Open(socket_), capture::kStatusSuccess);
    std::vector<std::uint8_t> buffer(capture::kReadSizeSet1);
    // The file is empty: the read waits.
    auto pending = std::async(std::launch::async, [&] { return client.Read(buffer); });
    EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    driver.DriverUnload();
    EXPECT_EQ(pending.get().bytes, 0u);
    EXPECT_NE(client.Read(buffer).status, capture::kStatusSuccess);
    EXPECT_FALSE(SocketExists());
}

// The live path with a scripted adapter: interfaces walked by the net layer's stand-in.
class LiveDriverTest : public CaptureDriverTest {
protected:
    driver::DriverHooks Hooks(std::uint32_t fail_code = 0,
                              platform::capture::AdapterFailure adapter_failure = platform::capture::AdapterFailure::kNone) {
        driver::DriverHooks hooks;
        hooks.make_adapter = [this, adapter_failure](const driver::AdapterChoice& choice) {
            EXPECT_TRUE(choice.interface.has_value());
            auto adapter = std::make_unique<FakeAdapter>(adapter_failure, capture::HardwareAddress{0x02, 0x00, 0x5E, 0x10, 0x20, 0x30},
                                                         &adapter_closes_);
            adapter_ = adapter.get();
            return adapter;
        };
        hooks.fail_step = [fail_code](std::uint32_t code) { return code == fail_code; };
        return hooks;
    }

    platform::net::ScopedInterfaceList interfaces_{
        {FakeInterface("lo", 1, {{"127.0.0.1", "255.0.0.0"}}, true, true), FakeInterface("eth0", 2),
         FakeInterface("eth1", 3, {{"10.0.1.2", "255.255.0.0", true}})}};
    platform::capture::ScopedAddressDetails details_{driver_test::FakeDetails({"10.0.1.2"})};
    FakeAdapter* adapter_ = nullptr;
    int adapter_closes_ = 0;
};

TEST_F(LiveDriverTest, frames_of_a_burst_reach_the_reader_and_writes_reach_the_adapter) {
    machine_root_.SetSetupString("AdapterName", "ETH1");
    CaptureDriver driver(Hooks());
    ASSERT_EQ(driver.DriverEntry(), driver::kStatusSuccess);
    ASSERT_EQ(driver.choice().interface->iface.name, "eth1");
    capture::DeviceClient client;
    ASSERT_EQ(client.Open(socket_), capture::kStatusSuccess);
    EXPECT_EQ(client.QueryAdapter().address, (capture::HardwareAddress{0x02, 0x00, 0x5E, 0x10, 0x20, 0x30}));

    std::vector<std::uint8_t> buffer(capture::kReadSizeSet1);
    auto read = std::async(std::launch::async, [&] { return client.Read(buffer); });
    ASSERT_TRUE(driver.binding() != nullptr);
    while (!driver.binding()->data_path().QuerySet(1).read_pending) std::this_thread::yield();
    const Bytes frame = EthernetFrame(100, 0x0800, 0x45);
    adapter_->sink()->Receive(frame, 100);
    adapter_->sink()->ReceiveComplete();
    const capture::IoResult got = read.get();
    ASSERT_EQ(got.status, capture::kStatusSuccess);
    capture::BlockWalker walker{std::span(buffer).first(got.bytes)};
    EXPECT_EQ(walker.Sequence(), 1u);
    const auto record = walker.Next();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->FrameLength(), 100);
    const auto captured = record->Captured();
    EXPECT_EQ(Bytes(captured.begin(), captured.end()), frame);

    const Bytes forged = EthernetFrame(54, 0x0800, 0x60);
    EXPECT_EQ(client.Write(forged).bytes, forged.size());
    EXPECT_EQ(adapter_->sent(), std::vector<Bytes>{forged});
}

TEST_F(LiveDriverTest, each_failing_step_logs_the_adapters_and_its_event_and_undoes_the_start) {
    using platform::capture::AdapterFailure;
    struct Case {
        std::uint32_t code;
        AdapterFailure adapter_failure;  // kNone: the step fails through the hook
    };
    const Case cases[] = {
        {107, AdapterFailure::kNone},        {108, AdapterFailure::kNone}, {108, AdapterFailure::kCreate},
        {109, AdapterFailure::kNone},        {109, AdapterFailure::kOpen}, {110, AdapterFailure::kNone},
        {110, AdapterFailure::kFrameSize},   {111, AdapterFailure::kNone}, {111, AdapterFailure::kPromiscuous},
        {112, AdapterFailure::kNone},        {113, AdapterFailure::kNone}, {114, AdapterFailure::kNone},
        {115, AdapterFailure::kNone},        {116, AdapterFailure::kNone},
    };
    machine_root_.SetSetupString("AdapterIP", "10.0.1.2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        platform::log::EventLogCapture events;
        CaptureDriver driver(Hooks(c.adapter_failure == AdapterFailure::kNone ? c.code : 0, c.adapter_failure));
        EXPECT_EQ(driver.DriverEntry(), driver::EventStatus(c.code));
        char status[16];
        std::snprintf(status, sizeof(status), "%X", driver::EventStatus(c.code));
        const std::string summary = std::to_string(c.code) + "," + std::to_string(driver::EventPlace(c.code)) + "," +
                                    status + ",2,2,10.0.1.2";
        EXPECT_EQ(events.Entries(), (std::vector<EventLogEntry>{{"vtlsrv", 0xC0000033, {"eth0,0"}},
                                                               {"vtlsrv", 0xC0000033, {"eth1,1,10.0.1.2"}},
                                                               {"vtlsrv", driver::EventStatus(c.code), {summary}}}));
        EXPECT_FALSE(SocketExists());
        // The adapter, once made, is closed by the undo.
        EXPECT_EQ(adapter_closes_, adapter_ != nullptr ? 1 : 0);
        driver.DriverUnload();
        adapter_ = nullptr;
        adapter_closes_ = 0;
    }
}

TEST_F(LiveDriverTest, a_device_socket_that_cannot_be_made_is_event_107) {
    std::filesystem::remove_all(machine_root_.RunDir());
    capture_test::WriteBytes(machine_root_.RunDir(), {});  // run/ is a plain file
    ASSERT_TRUE(std::filesystem::is_regular_file(machine_root_.RunDir()));
    platform::log::EventLogCapture events;
    CaptureDriver driver(Hooks());
    EXPECT_EQ(driver.DriverEntry(), 0xC000003Au);
    ASSERT_FALSE(events.Entries().empty());
    EXPECT_EQ(events.Entries().back().strings, std::vector<std::string>{"107,1393,C000003A,2,2,"});
}

TEST_F(LiveDriverTest, without_an_adapter_with_an_address_the_start_fails_with_no_event) {
    platform::net::ScopedInterfaceList none({FakeInterface("eth0", 2), FakeInterface("eth1", 3)});
    platform::log::EventLogCapture events;
    CaptureDriver driver(Hooks());
    EXPECT_EQ(driver.DriverEntry(), driver::kStatusNoAdapter);
    EXPECT_TRUE(events.Entries().empty());
    EXPECT_EQ(adapter_, nullptr);
    EXPECT_FALSE(SocketExists());
    capture::DeviceClient client;
    // What the engine's open reports as message 6.
    EXPECT_EQ(client.Open(socket_), capture::kStatusObjectNameNotFound);
}

}  // namespace
