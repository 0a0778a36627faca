#pragma once
// An adapter of the capture layer for the driver's tests: its steps succeed or fail as told, the
// test plays the receive thread through the sink it was started with, every frame sent is kept,
// and its closes are counted where the test says (the driver deletes its adapter).

#include <mutex>
#include <vector>

#include "platform/capture/adapter.h"

namespace driver_test {

class FakeAdapter final : public platform::capture::Adapter {
public:
    explicit FakeAdapter(platform::capture::AdapterFailure fail = platform::capture::AdapterFailure::kNone,
                         std::optional<::capture::HardwareAddress> address = ::capture::HardwareAddress{
                             0x02, 0x00, 0x5E, 0x10, 0x20, 0x30},
                         int* close_count = nullptr)
        : fail_(fail), address_(address), close_count_(close_count) {}

    platform::capture::AdapterFailure Create() override {
        return fail_ == platform::capture::AdapterFailure::kCreate ? fail_ : platform::capture::AdapterFailure::kNone;
    }
    platform::capture::AdapterFailure Open(::capture::Medium) override {
        return fail_ == platform::capture::AdapterFailure::kCreate ? platform::capture::AdapterFailure::kNone : fail_;
    }
    std::string FailureText() const override { return "scripted failure"; }
    std::uint32_t LargestFrameSize() const override { return 1514; }
    std::optional<::capture::HardwareAddress> HardwareAddress() const override { return address_; }
    void Start(platform::capture::FrameSink& sink) override {
        std::lock_guard guard(lock_);
        sink_ = &sink;
    }
    bool Send(std::span<const std::uint8_t> frame) override {
        std::lock_guard guard(lock_);
        sent_.emplace_back(frame.begin(), frame.end());
        return true;
    }
    void Close() override {
        std::lock_guard guard(lock_);
        if (sink_ != nullptr) sink_->Interrupt();
        sink_ = nullptr;
        if (close_count_ != nullptr) ++*close_count_;
    }

    platform::capture::FrameSink* sink() {
        std::lock_guard guard(lock_);
        return sink_;
    }
    std::vector<std::vector<std::uint8_t>> sent() {
        std::lock_guard guard(lock_);
        return sent_;
    }

private:
    const platform::capture::AdapterFailure fail_;
    const std::optional<::capture::HardwareAddress> address_;
    std::mutex lock_;
    platform::capture::FrameSink* sink_ = nullptr;
    std::vector<std::vector<std::uint8_t>> sent_;
    int* const close_count_;
};

}  // namespace driver_test
