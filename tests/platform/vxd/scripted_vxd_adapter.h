#pragma once
// An adapter of the capture layer that a test drives: it fails the step the test names, indicates
// the frames the test delivers on the test's own thread, and keeps what is sent through it (a
// send can be held until the test lets it go). Installed in the VxD with Install().

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/vxd/vxd_device.h"

namespace vxd_test {

using Bytes = std::vector<std::uint8_t>;

struct ScriptedState {
    std::mutex lock;
    std::condition_variable changed;
    platform::capture::AdapterFailure create = platform::capture::AdapterFailure::kNone;
    platform::capture::AdapterFailure open = platform::capture::AdapterFailure::kNone;
    std::vector<platform::vxd::VxdAdapterChoice> choices;  // every adapter made
    platform::capture::FrameSink* sink = nullptr;
    std::vector<Bytes> sent;
    bool hold_sends = false;
    int sends_waiting = 0;
    int closes = 0;
};

class ScriptedVxdAdapter final : public platform::capture::Adapter {
public:
    explicit ScriptedVxdAdapter(std::shared_ptr<ScriptedState> state) : state_(std::move(state)) {}
    ~ScriptedVxdAdapter() override { Close(); }

    platform::capture::AdapterFailure Create() override { return state_->create; }
    platform::capture::AdapterFailure Open(capture::Medium) override { return state_->open; }
    std::string FailureText() const override { return "scripted"; }
    std::uint32_t LargestFrameSize() const override { return 1514; }
    std::optional<capture::HardwareAddress> HardwareAddress() const override { return std::nullopt; }
    void Start(platform::capture::FrameSink& sink) override {
        std::lock_guard hold(state_->lock);
        state_->sink = &sink;
        started_ = true;
    }
    bool Send(std::span<const std::uint8_t> frame) override {
        std::unique_lock hold(state_->lock);
        ++state_->sends_waiting;
        state_->changed.notify_all();
        state_->changed.wait(hold, [&] { return !state_->hold_sends; });
        --state_->sends_waiting;
        state_->sent.emplace_back(frame.begin(), frame.end());
        state_->changed.notify_all();
        return true;
    }
    void Close() override {
        std::lock_guard hold(state_->lock);
        if (!started_) return;
        started_ = false;
        state_->sink = nullptr;
        ++state_->closes;
    }

private:
    std::shared_ptr<ScriptedState> state_;
    bool started_ = false;
};

// The VxD makes scripted adapters sharing one state while this lives.
class ScriptedAdapters {
public:
    ScriptedAdapters()
        : state_(std::make_shared<ScriptedState>()),
          scope_([state = state_](const platform::vxd::VxdAdapterChoice& choice) {
              {
                  std::lock_guard hold(state->lock);
                  state->choices.push_back(choice);
              }
              return std::make_unique<ScriptedVxdAdapter>(state);
          }) {}

    ScriptedState& state() { return *state_; }

    // Indicates one frame (its whole length on the wire unless `wire` says more) and the end of
    // the burst, as the adapter's receive thread would.
    bool Deliver(const Bytes& frame, std::uint32_t wire = 0) {
        std::lock_guard hold(state_->lock);
        if (state_->sink == nullptr) return false;
        state_->sink->Receive(frame, wire != 0 ? wire : static_cast<std::uint32_t>(frame.size()));
        state_->sink->ReceiveComplete();
        return true;
    }

    void HoldSends(bool hold) {
        std::lock_guard lock(state_->lock);
        state_->hold_sends = hold;
        state_->changed.notify_all();
    }
    void WaitForSendWaiting() {
        std::unique_lock hold(state_->lock);
        state_->changed.wait(hold, [&] { return state_->sends_waiting > 0; });
    }
    void WaitForSent(std::size_t count) {
        std::unique_lock hold(state_->lock);
        state_->changed.wait(hold, [&] { return state_->sent.size() >= count; });
    }
    std::vector<Bytes> Sent() {
        std::lock_guard hold(state_->lock);
        return state_->sent;
    }
    std::vector<platform::vxd::VxdAdapterChoice> Choices() {
        std::lock_guard hold(state_->lock);
        return state_->choices;
    }

private:
    std::shared_ptr<ScriptedState> state_;
    platform::vxd::ScopedVxdAdapters scope_;
};

// An Ethernet frame of `size` bytes with the given type, its data filled with `fill`.
inline Bytes EthernetFrame(std::uint16_t type, std::uint8_t fill, std::size_t size = 60) {
    Bytes f = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x02,
               static_cast<std::uint8_t>(type >> 8), static_cast<std::uint8_t>(type)};
    f.resize(size < f.size() ? f.size() : size, fill);
    return f;
}

}  // namespace vxd_test
