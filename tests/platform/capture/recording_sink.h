#pragma once
// A frame sink for the adapters' tests: keeps every frame and where each burst ended, and lets
// the test decide when the device counts as open.

#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/capture/adapter.h"
#include "tests/platform/capture/pcap_fixture.h"

namespace capture_test {

struct SunkFrame {
    Bytes bytes;
    std::uint32_t wire = 0;
    bool operator==(const SunkFrame&) const = default;
};

class RecordingSink final : public platform::capture::FrameSink {
public:
    void Receive(std::span<const std::uint8_t> frame, std::uint32_t wire_length) override {
        std::lock_guard guard(lock_);
        current_.push_back({Bytes(frame.begin(), frame.end()), wire_length});
        changed_.notify_all();
    }
    void ReceiveComplete() override {
        std::lock_guard guard(lock_);
        bursts_.push_back(std::move(current_));
        current_.clear();
        changed_.notify_all();
    }
    bool WaitUntilOpen() override {
        std::unique_lock lock(lock_);
        changed_.wait(lock, [&] { return open_ || interrupted_; });
        return !interrupted_;
    }
    bool WaitForRoom() override { return WaitUntilOpen(); }
    bool Drain() override {
        std::lock_guard guard(lock_);
        drained_ = true;
        changed_.notify_all();
        return true;
    }
    void Interrupt() override {
        std::lock_guard guard(lock_);
        interrupted_ = true;
        changed_.notify_all();
    }

    void Open() {
        std::lock_guard guard(lock_);
        open_ = true;
        changed_.notify_all();
    }
    // Waits until `count` bursts have ended (or the sink drained); false after a bound no test relies on.
    bool WaitForBursts(std::size_t count) {
        std::unique_lock lock(lock_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return bursts_.size() >= count; });
    }
    bool WaitForDrain() {
        std::unique_lock lock(lock_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return drained_; });
    }
    std::vector<std::vector<SunkFrame>> Bursts() {
        std::lock_guard guard(lock_);
        return bursts_;
    }
    // Frames of the burst not ended yet.
    std::vector<SunkFrame> Current() {
        std::lock_guard guard(lock_);
        return current_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool open_ = false;
    bool interrupted_ = false;
    bool drained_ = false;
    std::vector<SunkFrame> current_;
    std::vector<std::vector<SunkFrame>> bursts_;
};

}  // namespace capture_test
