#include "include/capture/device_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "include/capture/block_builder.h"
#include "include/capture/capture_block.h"
#include "tests/support/capture/fake_capture_device.h"
#include "tests/support/machine_root.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kBlocksPerSet = 150;
constexpr std::uint32_t kWritesPerWriter = 250;
constexpr std::uint32_t kAdapterQueries = 100;
const capture::HardwareAddress kMac = {0x00, 0x60, 0x08, 0xAB, 0xCD, 0xEF};

// Block `sequence` of `set`: one record whose bytes name the set and the sequence, of a length
// that differs from block to block.
Bytes MakeBlock(int set, std::uint32_t sequence) {
    Bytes buffer(capture::kMaxBlockSize);
    capture::BlockBuilder builder(buffer);
    Bytes captured(14 + (sequence * 37 + static_cast<std::uint32_t>(set) * 11) % 1500,
                   static_cast<std::uint8_t>(set));
    captured[0] = static_cast<std::uint8_t>(sequence);
    captured[1] = static_cast<std::uint8_t>(sequence >> 8);
    builder.Append(sequence, static_cast<std::uint16_t>(captured.size()), captured);
    buffer.resize(builder.Finish(sequence));
    return buffer;
}

// Frame `index` of `writer`, of a length below 640 that differs from write to write.
Bytes MakeFrame(int writer, std::uint32_t index) {
    Bytes frame(20 + (index * 7 + static_cast<std::uint32_t>(writer) * 13) % 600, static_cast<std::uint8_t>(0xA0 + writer));
    frame[0] = static_cast<std::uint8_t>(writer);
    frame[1] = static_cast<std::uint8_t>(index);
    frame[2] = static_cast<std::uint8_t>(index >> 8);
    return frame;
}

// Reads pending on both buffer sets, writes from two more threads and adapter requests from a
// fifth share one open: every thread must get exactly the replies to its own requests.
TEST(DeviceClientRace, EveryReplyReachesTheThreadThatAsked) {
    test_support::ScopedMachineRoot root;
    ASSERT_FALSE(root.Root().empty());
    test_support::FakeCaptureDevice device(capture::DeviceSocketPath());
    device.SetMultiCpu(2);
    device.SetAdapterAddress(kMac);
    ASSERT_TRUE(device.Start());
    capture::DeviceClient client;
    ASSERT_EQ(client.Open(device.SocketPath()), capture::kStatusSuccess);

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int set = 1; set <= 2; ++set) {
        threads.emplace_back([&, set] {
            Bytes buffer(set == 1 ? capture::kReadSizeSet1 : capture::kReadSizeSet2);
            for (std::uint32_t sequence = 1; sequence <= kBlocksPerSet; ++sequence) {
                const capture::IoResult result = client.Read(buffer);
                const Bytes expected = MakeBlock(set, sequence);
                if (result.status != capture::kStatusSuccess || result.bytes != expected.size() ||
                    !std::equal(expected.begin(), expected.end(), buffer.begin())) {
                    ++wrong;
                }
            }
        });
    }
    for (int writer = 0; writer < 2; ++writer) {
        threads.emplace_back([&, writer] {
            for (std::uint32_t index = 0; index < kWritesPerWriter; ++index) {
                const Bytes frame = MakeFrame(writer, index);
                const capture::IoResult result = client.Write(frame);
                if (result.status != capture::kStatusSuccess || result.bytes != frame.size()) ++wrong;
            }
        });
    }
    threads.emplace_back([&] {
        for (std::uint32_t i = 0; i < kAdapterQueries; ++i) {
            const capture::AdapterResult result = client.QueryAdapter();
            if (result.status != capture::kStatusSuccess || result.address != kMac) ++wrong;
        }
    });

    // Hand each set its next block only once a read waits on it, so reads stay pending while
    // the writes and adapter requests go by.
    bool fed = true;
    for (std::uint32_t sequence = 1; sequence <= kBlocksPerSet && fed; ++sequence) {
        for (int set = 1; set <= 2 && fed; ++set) {
            fed = device.WaitForPendingRead(set);
            if (fed) device.QueueBlock(set, MakeBlock(set, sequence));
        }
    }
    EXPECT_TRUE(fed) << "a reader stopped asking";
    // With every block queued each thread ends by itself; otherwise closing wakes those that wait.
    if (!fed) client.Close();
    for (std::thread& thread : threads) thread.join();
    client.Close();

    EXPECT_EQ(wrong.load(), 0);
    // Each writer's frames reached the device whole and in its own order.
    std::vector<Bytes> per_writer[2];
    for (const Bytes& frame : device.WrittenFrames()) {
        ASSERT_LT(frame[0], 2);
        per_writer[frame[0]].push_back(frame);
    }
    for (int writer = 0; writer < 2; ++writer) {
        ASSERT_EQ(per_writer[writer].size(), kWritesPerWriter);
        for (std::uint32_t index = 0; index < kWritesPerWriter; ++index) {
            EXPECT_EQ(per_writer[writer][index], MakeFrame(writer, index));
        }
    }
}

// Readers that keep blocks asked for ahead on both sets share one open with writers and adapter
// requests, while the device answers in bursts of any size: every block reaches its own set's
// reader once and in order, and every other reply its own caller.
TEST(DeviceClientRace, BlocksAskedForAheadReachTheirSetInOrder) {
    test_support::ScopedMachineRoot root;
    ASSERT_FALSE(root.Root().empty());
    test_support::FakeCaptureDevice device(capture::DeviceSocketPath());
    device.SetMultiCpu(2);
    device.SetAdapterAddress(kMac);
    ASSERT_TRUE(device.Start());
    capture::DeviceClient client;
    ASSERT_EQ(client.Open(device.SocketPath()), capture::kStatusSuccess);

    constexpr std::uint32_t kBlocks = 600;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int set = 1; set <= 2; ++set) {
        threads.emplace_back([&, set] {
            Bytes buffer(set == 1 ? capture::kReadSizeSet1 : capture::kReadSizeSet2);
            for (std::uint32_t sequence = 1; sequence <= kBlocks; ++sequence) {
                const capture::IoResult result = client.ReadBlock(buffer);
                const Bytes expected = MakeBlock(set, sequence);
                if (result.status != capture::kStatusSuccess || result.bytes != expected.size() ||
                    !std::equal(expected.begin(), expected.end(), buffer.begin())) {
                    ++wrong;
                }
            }
        });
    }
    for (int writer = 0; writer < 2; ++writer) {
        threads.emplace_back([&, writer] {
            for (std::uint32_t index = 0; index < kWritesPerWriter; ++index) {
                const Bytes frame = MakeFrame(writer, index);
                const capture::IoResult result = client.Write(frame);
                if (result.status != capture::kStatusSuccess || result.bytes != frame.size()) ++wrong;
            }
        });
    }
    threads.emplace_back([&] {
        for (std::uint32_t i = 0; i < kAdapterQueries; ++i) {
            const capture::AdapterResult result = client.QueryAdapter();
            if (result.status != capture::kStatusSuccess || result.address != kMac) ++wrong;
        }
    });

    // Bursts of 1 to 13 blocks on alternate sets, so that replies carry one block or several.
    std::uint32_t next[2] = {1, 1};
    for (std::uint32_t burst = 0; next[0] <= kBlocks || next[1] <= kBlocks; ++burst) {
        const int set = static_cast<int>(burst % 2);
        for (std::uint32_t i = 0; i < 1 + burst % 13 && next[set] <= kBlocks; ++i) {
            device.QueueBlock(set + 1, MakeBlock(set + 1, next[set]++));
        }
    }
    for (std::thread& thread : threads) thread.join();
    client.Close();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(device.WrittenFrames().size(), 2 * kWritesPerWriter);
}

}  // namespace
