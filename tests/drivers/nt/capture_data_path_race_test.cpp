// Close and reopen the device while frames arrive on another thread, transfers complete on a
// third and readers wait on both buffer sets: every read completes exactly once, every block
// delivered walks cleanly with intact records, and no record of one open reaches another.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "tests/drivers/nt/data_path_fixture.h"

namespace driver_test {
namespace {

constexpr int kRounds = 25;
constexpr std::uint64_t kFramesPerRound = 300;
constexpr int kBurst = 7;

// Stamped frames: an IP frame whose payload starts with the open it was indicated in and its
// serial number, sized and routed by the serial.
constexpr std::size_t kStampOffset = 14 + 20;

Bytes StampedFrame(std::uint32_t open_number, std::uint32_t serial) {
    const std::size_t size = 40 + (serial * 37) % 1400;
    const Ip& local = serial % 2 == 0 ? kLocal2 : kLocal3;  // set 1 : set 2
    Bytes frame = serial % 4 < 2 ? IpFrame(size, local, kRemote2) : IpFrame(size, kRemote2, local);
    std::memcpy(&frame[kStampOffset], &open_number, 4);
    std::memcpy(&frame[kStampOffset + 4], &serial, 4);
    for (std::size_t i = kStampOffset + 8; i < frame.size(); ++i) {
        frame[i] = static_cast<std::uint8_t>(serial + i);
    }
    return frame;
}

struct Shared {
    std::shared_mutex open_change;  // held shared by the frame thread for each burst
    std::atomic<std::uint32_t> open_number{1};
    std::atomic<bool> stop_frames{false};
    std::atomic<bool> stop_readers{false};
    std::atomic<std::uint64_t> indicated{0};
    std::atomic<int> failures{0};
    std::atomic<std::uint64_t> records_checked{0};
};

void Fail(Shared& shared, const char* what) {
    if (shared.failures.fetch_add(1) < 5) ADD_FAILURE() << what;
}

// Checks a block delivered while the frame thread held `open_number`.
void CheckBlock(Shared& shared, const Bytes& block, int set, std::uint32_t& last_sequence,
                std::uint32_t& last_open) {
    Bytes copy = block;
    capture::BlockWalker walker(copy);
    const std::uint32_t open_number = shared.open_number.load();
    if (last_open != open_number) {
        last_open = open_number;
        last_sequence = 0;
    }
    if (walker.Sequence() <= last_sequence) Fail(shared, "sequence did not rise");
    last_sequence = walker.Sequence();
    while (auto record = walker.Next()) {
        const auto captured = record->Captured();
        if (captured.size() < kStampOffset + 8) {
            Fail(shared, "record too short");
            continue;
        }
        const bool unfetched = captured[14] == 0 && captured[15] == 0 && captured[16] == 0 && captured[17] == 0;
        if (unfetched) continue;  // a transfer abandoned or refused: readers skip it
        std::uint32_t stamped_open = 0;
        std::uint32_t serial = 0;
        std::memcpy(&stamped_open, &captured[kStampOffset], 4);
        std::memcpy(&serial, &captured[kStampOffset + 4], 4);
        if (stamped_open != open_number) Fail(shared, "record of another open");
        const Bytes expected = StampedFrame(stamped_open, serial);
        if (!std::equal(captured.begin(), captured.end(), expected.begin(), expected.end())) {
            Fail(shared, "record bytes differ from the frame");
        }
        if (record->FrameLength() != expected.size()) Fail(shared, "frame length");
        if ((serial % 2 == 0 ? 1 : 2) != set) Fail(shared, "frame in the wrong set");
        shared.records_checked.fetch_add(1);
    }
    if (walker.end() != capture::BlockWalker::End::kEndMark) Fail(shared, "block did not end cleanly");
}

class Reader {
public:
    Reader(driver::CaptureDataPath& path, Shared& shared, int set) : path_(path), shared_(shared), set_(set) {}

    void Run() {
        while (!shared_.stop_readers.load()) {
            auto done = std::make_shared<std::atomic<int>>(0);
            ++issued_;
            path_.DriverRead(set_ == 1 ? capture::kReadSizeSet1 : capture::kReadSizeSet2,
                             [this, done](capture::DeviceStatus status, std::span<const std::uint8_t> block) {
                                 if (status != capture::kStatusSuccess) Fail(shared_, "read failed");
                                 if (!block.empty()) {
                                     CheckBlock(shared_, Bytes(block.begin(), block.end()), set_,
                                                last_sequence_, last_open_);
                                 }
                                 if (done->fetch_add(1) != 0) Fail(shared_, "read completed twice");
                                 std::lock_guard guard(lock_);
                                 ++completed_;
                                 completed_changed_.notify_all();
                             });
            std::unique_lock lock(lock_);
            completed_changed_.wait(lock, [&] { return completed_ == issued_; });
        }
    }

    std::uint64_t issued() const { return issued_; }
    std::uint64_t completed() {
        std::lock_guard guard(lock_);
        return completed_;
    }

private:
    driver::CaptureDataPath& path_;
    Shared& shared_;
    int set_;
    std::uint64_t issued_ = 0;
    std::mutex lock_;
    std::condition_variable completed_changed_;
    std::uint64_t completed_ = 0;
    // Touched only by completions with a block, which come from the frame thread's burst ends.
    std::uint32_t last_sequence_ = 0;
    std::uint32_t last_open_ = 0;
};

TEST(CaptureDataPathRace, close_and_reopen_while_frames_arrive) {
    driver::DriverSettings settings;
    settings.multi_cpu = 2;
    ScriptedAdapter adapter;
    driver::CaptureDataPath path(settings, kLocalNetwork, kLargestFrame, adapter);
    adapter.Attach(path);
    ASSERT_EQ(path.DriverCreate(), capture::kStatusSuccess);
    Shared shared;

    std::thread frames([&] {
        std::uint32_t serial = 0;
        while (!shared.stop_frames.load()) {
            std::shared_lock hold(shared.open_change);
            const std::uint32_t open_number = shared.open_number.load();
            for (int i = 0; i < kBurst; ++i) {
                ++serial;
                // Some transfers complete on the completer thread, some at once; some frames
                // come with the whole frame as look-ahead, some with a short one.
                adapter.set_transfers_pending(serial % 3 == 0);
                adapter.Indicate(StampedFrame(open_number, serial), serial % 5 == 0 ? 60 : ScriptedAdapter::kWholeFrame);
            }
            adapter.EndBurst();
            shared.indicated.fetch_add(kBurst);
        }
    });
    std::thread completer([&] {
        while (!shared.stop_frames.load()) {
            adapter.CompleteTransfers();
            std::this_thread::yield();
        }
    });
    Reader reader1(path, shared, 1);
    Reader reader2(path, shared, 2);
    std::thread reading1([&] { reader1.Run(); });
    std::thread reading2([&] { reader2.Run(); });

    for (int round = 0; round < kRounds; ++round) {
        const std::uint64_t target = shared.indicated.load() + kFramesPerRound;
        while (shared.indicated.load() < target) std::this_thread::yield();
        path.DriverCleanup();
        EXPECT_EQ(path.DriverClose(), capture::kStatusSuccess);
        {
            std::unique_lock change(shared.open_change);
            shared.open_number.fetch_add(1);
        }
        EXPECT_EQ(path.DriverCreate(), capture::kStatusSuccess);
    }

    shared.stop_frames.store(true);
    frames.join();
    completer.join();
    adapter.CompleteTransfers();
    shared.stop_readers.store(true);
    path.DriverCleanup();
    path.DriverClose();
    reading1.join();
    reading2.join();

    EXPECT_EQ(shared.failures.load(), 0);
    EXPECT_EQ(reader1.completed(), reader1.issued());
    EXPECT_EQ(reader2.completed(), reader2.issued());
    EXPECT_GT(shared.records_checked.load(), 0u);
}

}  // namespace
}  // namespace driver_test
