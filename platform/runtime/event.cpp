#include "platform/runtime/event.h"

namespace platform::runtime {

Event::Event(ResetMode mode, bool initially_set) : mode_(mode), signaled_(initially_set) {}

void Event::Set() {
    std::lock_guard<std::mutex> guard(mutex_);
    signaled_.store(true, std::memory_order_release);
    WakeWaitersLocked();
}

void Event::Reset() {
    std::lock_guard<std::mutex> guard(mutex_);
    signaled_.store(false, std::memory_order_release);
}

void Event::ConsumeLocked() {
    if (mode_ == ResetMode::kAuto) signaled_.store(false, std::memory_order_release);
}

}  // namespace platform::runtime
