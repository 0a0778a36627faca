// The whole driver in this process under load: a generated capture played unpaced to a device
// client that keeps a read pending on each buffer set (or, as the engine reads, read-blocks
// requests ahead of it), while two other threads write frames through the same open. Every frame
// of the file arrives exactly once, in order within its set, and every write succeeds and is
// appended to the sent-frames file exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "drivers/nt/capture_driver.h"
#include "include/capture/device_client.h"
#include "platform/capture/offline_settings.h"
#include "tests/drivers/nt/device_records.h"
#include "tests/drivers/nt/test_frames.h"
#include "tests/platform/capture/pcap_fixture.h"
#include "tests/support/machine_root.h"

namespace driver_test {
namespace {

constexpr std::uint32_t kFrames = 3000;
constexpr std::uint32_t kWritesPerThread = 200;

Bytes NumberedFrame(std::uint32_t i) {
    // Hosts .2 and .3 of one network put the frames on both sets; sizes vary so blocks fill unevenly.
    const Ip source{10, 0, static_cast<std::uint8_t>(i % 7), static_cast<std::uint8_t>(2 + i % 2)};
    Bytes frame = Concat({EthernetHeader(kMacA, kMacB, 0x0800), Ipv4(source, Ip{10, 1, 0, 9}, 20 + (i * 13) % 900)});
    std::memcpy(&frame[34], &i, sizeof(i));
    return frame;
}

// The parameter: whether the readers ask for blocks ahead.
class DriverHostRaceTest : public test_support::MachineRootTest, public testing::WithParamInterface<bool> {};

TEST_P(DriverHostRaceTest, played_frames_and_concurrent_writes_are_each_delivered_once) {
    std::vector<capture_test::PcapFrame> file;
    for (std::uint32_t i = 0; i < kFrames; ++i) file.push_back({i, 0, NumberedFrame(i)});
    const std::string path = machine_root_.Root() + "/load.pcap";
    capture_test::WriteBytes(path, capture_test::PcapFile(1, file));
    machine_root_.SetSetupString(platform::capture::kAdapterPcapFileValue, path);
    machine_root_.SetSetupDword("MultiCPU", 2);

    driver::CaptureDriver driver;
    ASSERT_EQ(driver.DriverEntry(), driver::kStatusSuccess);
    capture::DeviceClient client;
    ASSERT_EQ(client.Open(capture::DeviceSocketPath()), capture::kStatusSuccess);

    std::atomic<std::size_t> total{0};
    std::vector<DeviceRecord> sets[2];
    std::thread readers[2];
    for (int set = 0; set < 2; ++set) {
        readers[set] = std::thread([&, set] {
            sets[set] = ReadRecords(client, kFrames, set == 0 ? capture::kReadSizeSet1 : capture::kReadSizeSet2, &total,
                                    GetParam());
        });
    }
    std::atomic<int> failed_writes{0};
    std::thread writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = std::thread([&, w] {
            for (std::uint32_t i = 0; i < kWritesPerThread; ++i) {
                const Bytes frame = NumberedFrame(1'000'000 * (w + 1) + i);
                const Bytes sent(frame.begin(), frame.begin() + std::min<std::size_t>(frame.size(), 600));
                const capture::IoResult result = client.Write(sent);
                if (result.status != capture::kStatusSuccess || result.bytes != sent.size()) ++failed_writes;
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    // Readers end once every frame came; the one whose set got the last frame is still waiting.
    while (total.load() < kFrames) std::this_thread::yield();
    client.Close();
    for (std::thread& reader : readers) reader.join();

    EXPECT_EQ(failed_writes.load(), 0);
    // Each set in file order; both together every frame once.
    std::vector<std::uint32_t> numbers;
    for (const std::vector<DeviceRecord>& set : sets) {
        std::uint32_t previous = 0;
        bool first = true;
        for (const DeviceRecord& record : set) {
            ASSERT_GE(record.captured.size(), 38u);
            std::uint32_t number = 0;
            std::memcpy(&number, &record.captured[34], sizeof(number));
            ASSERT_EQ(record.captured, NumberedFrame(number));
            EXPECT_TRUE(first || number > previous);
            first = false;
            previous = number;
            numbers.push_back(number);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    ASSERT_EQ(numbers.size(), kFrames);
    for (std::uint32_t i = 0; i < kFrames; ++i) ASSERT_EQ(numbers[i], i);

    const capture_test::ReadFrames sent = capture_test::ReadPcap(platform::capture::SentFramesPath());
    EXPECT_EQ(sent.frames.size(), 2 * kWritesPerThread);
}

INSTANTIATE_TEST_SUITE_P(Readers, DriverHostRaceTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "blocks_asked_for_ahead" : "one_read_at_a_time");
                         });

}  // namespace
}  // namespace driver_test
