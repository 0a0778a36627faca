#pragma once
// Events: a manual-reset event stays set until reset and ends every wait on it; an auto-reset
// event ends one wait and resets itself (it stays set while nobody waits).

#include <atomic>
#include <cstdint>

#include "platform/runtime/waitable.h"

namespace platform::runtime {

enum class ResetMode { kManual, kAuto };

class Event final : public Waitable {
public:
    explicit Event(ResetMode mode, bool initially_set = false);

    void Set();
    void Reset();
    // Whether the event is set, without consuming it; cheap enough for every captured frame.
    bool IsSet() const { return signaled_.load(std::memory_order_acquire); }
    // True when the event was set before the time-out (an auto-reset event is then reset).
    bool Wait(uint32_t timeout_ms) { return runtime::Wait(*this, timeout_ms); }

private:
    bool IsSignaledLocked() const override { return signaled_.load(std::memory_order_relaxed); }
    void ConsumeLocked() override;

    const ResetMode mode_;
    std::atomic<bool> signaled_;  // changed under mutex_ only
};

}  // namespace platform::runtime
