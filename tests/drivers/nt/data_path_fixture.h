#pragma once
// A data path bound to a scripted adapter, under a fake clock so that record timestamps are
// known, with helpers that issue reads and writes and keep what their completions said.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "drivers/nt/capture_data_path.h"
#include "include/capture/block_walker.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "tests/drivers/nt/scripted_adapter.h"
#include "tests/drivers/nt/test_frames.h"

namespace driver_test {

inline constexpr std::uint32_t kLargestFrame = 1514;
inline constexpr std::int64_t kStartTicks = 0x0102030405060708;
inline const driver::LocalNetwork kLocalNetwork{0xC0A80100, 0xFFFFFF00};  // 192.168.1.0/24

inline constexpr Ip kLocal2{192, 168, 1, 2};
inline constexpr Ip kLocal3{192, 168, 1, 3};
inline constexpr Ip kRemote2{10, 0, 0, 2};
inline constexpr Ip kRemote3{10, 0, 0, 3};

struct Completion {
    int count = 0;
    capture::DeviceStatus status = 0xFFFFFFFF;
    Bytes block;                     // reads
    std::uint32_t bytes_written = 0;  // writes
};

struct Record {
    std::uint64_t timestamp;
    std::uint16_t frame_length;
    Bytes captured;  // link header and data
};

// An IP frame on Ethernet whose part after the link header is `size` bytes.
inline Bytes IpFrame(std::size_t size, const Ip& source = kLocal2, const Ip& destination = kRemote2) {
    return Concat({EthernetHeader(kMacA, kMacB, 0x0800), Ipv4(source, destination, size - 20)});
}

// An ARP-typed frame: the filter keeps its first 4 bytes after the link header.
inline Bytes ArpFrame(std::size_t size = 28) {
    return Concat({EthernetHeader(kMacA, kMacB, 0x0806), Payload(size)});
}

inline std::uint32_t Sequence(const Bytes& block) {
    Bytes copy = block;
    return capture::BlockWalker(copy).Sequence();
}

// Every record of a block, unfetched ones included.
inline std::vector<Record> Records(const Bytes& block) {
    Bytes copy = block;
    capture::BlockWalker walker(copy);
    std::vector<Record> records;
    while (auto record = walker.Next()) {
        const auto captured = record->Captured();
        records.push_back({record->Timestamp(), record->FrameLength(), Bytes(captured.begin(), captured.end())});
    }
    EXPECT_EQ(walker.end(), capture::BlockWalker::End::kEndMark);
    return records;
}

class DataPathTest : public testing::Test {
protected:
    void SetUp() override { Make({}); }

    void Make(const driver::DriverSettings& settings) {
        path_.reset();
        adapter_ = std::make_unique<ScriptedAdapter>(settings.medium);
        path_ = std::make_unique<driver::CaptureDataPath>(settings, kLocalNetwork, kLargestFrame, *adapter_);
        adapter_->Attach(*path_);
    }

    void MakeOpen(const driver::DriverSettings& settings) {
        Make(settings);
        ASSERT_EQ(path_->DriverCreate(), capture::kStatusSuccess);
    }

    std::shared_ptr<Completion> Read(std::uint32_t length = capture::kReadSizeSet1,
                                     capture::DeviceStatus* returned = nullptr) {
        auto completion = std::make_shared<Completion>();
        const capture::DeviceStatus status =
            path_->DriverRead(length, [completion](capture::DeviceStatus s, std::span<const std::uint8_t> block) {
                ++completion->count;
                completion->status = s;
                completion->block.assign(block.begin(), block.end());
            });
        if (returned != nullptr) *returned = status;
        return completion;
    }

    std::shared_ptr<Completion> Write(const Bytes& frame, capture::DeviceStatus* returned = nullptr) {
        auto completion = std::make_shared<Completion>();
        const capture::DeviceStatus status =
            path_->DriverWrite(frame, [completion](capture::DeviceStatus s, std::uint32_t bytes) {
                ++completion->count;
                completion->status = s;
                completion->bytes_written = bytes;
            });
        if (returned != nullptr) *returned = status;
        return completion;
    }

    // Reads set 1 across one burst end and returns the block.
    Bytes ReadBurst(std::uint32_t length = capture::kReadSizeSet1) {
        auto read = Read(length);
        adapter_->EndBurst();
        EXPECT_EQ(read->count, 1);
        EXPECT_EQ(read->status, capture::kStatusSuccess);
        return read->block;
    }

    std::shared_ptr<platform::runtime::FakeClock> clock_ = std::make_shared<platform::runtime::FakeClock>(
        platform::runtime::FakeClock::kDefaultSystemTime, kStartTicks);
    platform::runtime::ScopedClock scoped_clock_{clock_};
    std::unique_ptr<ScriptedAdapter> adapter_;
    std::unique_ptr<driver::CaptureDataPath> path_;
};

// The data path of a test, opened.
class OpenDataPathTest : public DataPathTest {
protected:
    void SetUp() override { MakeOpen({}); }
};

}  // namespace driver_test
