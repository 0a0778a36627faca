#include "platform/runtime/waitable.h"

#include <algorithm>
#include <memory>

namespace platform::runtime {

namespace detail {
// One per waiting thread. `fired` is set once, under `mutex`, by the first object that ends the
// wait; later objects see it set and leave their state (an auto-reset event stays set).
struct Waiter : Clock::Sleeper {
    static constexpr size_t kNone = static_cast<size_t>(-1);
    size_t fired = kNone;
};
}  // namespace detail

using detail::Waiter;

// Lock order everywhere: an object's mutex_, then a waiter's mutex. A waiter holds no object's
// mutex while it blocks.
void Waitable::WakeWaitersLocked() {
    for (const Registration& r : waiters_) {
        if (!IsSignaledLocked()) break;
        std::lock_guard<std::mutex> guard(r.waiter->mutex);
        if (r.waiter->fired != Waiter::kNone) continue;
        r.waiter->fired = r.index;
        ConsumeLocked();
        r.waiter->cv.notify_one();
    }
}

WaitResult WaitAny(std::span<Waitable* const> objects, uint32_t timeout_ms) {
    Waiter waiter;

    size_t registered = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        Waitable& object = *objects[i];
        std::lock_guard<std::mutex> guard(object.mutex_);
        std::lock_guard<std::mutex> waiter_guard(waiter.mutex);
        if (waiter.fired != Waiter::kNone) break;  // an object registered before fired
        if (object.IsSignaledLocked()) {
            waiter.fired = i;
            object.ConsumeLocked();
            break;
        }
        object.waiters_.push_back({&waiter, i});
        registered = i + 1;
    }

    bool fired;
    {
        std::lock_guard<std::mutex> waiter_guard(waiter.mutex);
        fired = waiter.fired != Waiter::kNone;
    }
    if (!fired && timeout_ms == kInfinite) {
        std::unique_lock<std::mutex> lock(waiter.mutex);
        waiter.cv.wait(lock, [&] { return waiter.fired != Waiter::kNone; });
    } else if (!fired && timeout_ms != 0) {
        const std::shared_ptr<Clock> clock = CurrentClock();
        const int64_t deadline =
            clock->Monotonic() + static_cast<int64_t>(timeout_ms) * kTicksPerMillisecond;
        clock->AddSleeper(waiter, deadline);
        {
            std::unique_lock<std::mutex> lock(waiter.mutex);
            while (waiter.fired == Waiter::kNone && clock->Monotonic() < deadline) {
                clock->BlockUntil(lock, waiter, deadline);
            }
        }
        clock->RemoveSleeper(waiter);
    }

    for (size_t i = 0; i < registered; ++i) {
        Waitable& object = *objects[i];
        std::lock_guard<std::mutex> guard(object.mutex_);
        auto& list = object.waiters_;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const auto& r) {
                                      return r.waiter == &waiter;
                                  }),
                   list.end());
    }

    // An object may have fired between the time-out and the unregistering above; what it
    // consumed for this wait must not be lost, so that counts as signaled.
    std::lock_guard<std::mutex> waiter_guard(waiter.mutex);
    if (waiter.fired != Waiter::kNone) return {WaitStatus::kSignaled, waiter.fired};
    return {WaitStatus::kTimedOut, 0};
}

WaitResult WaitAny(std::initializer_list<Waitable*> objects, uint32_t timeout_ms) {
    return WaitAny(std::span<Waitable* const>(objects.begin(), objects.size()), timeout_ms);
}

bool Wait(Waitable& object, uint32_t timeout_ms) {
    return !WaitAny({&object}, timeout_ms).TimedOut();
}

void Sleep(uint32_t ms) { WaitAny(std::span<Waitable* const>(), ms); }

bool SleepOrStop(Waitable& stop, uint32_t ms) { return Wait(stop, ms); }

}  // namespace platform::runtime
