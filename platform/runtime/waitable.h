#pragma once
// Objects a thread can wait on (events, threads, message queues, the live-thread count) and the
// waits themselves: on one object or on several at once, with a time-out measured by the clock
// in force when the wait began.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <span>
#include <vector>

#include "platform/runtime/clock.h"

namespace platform::runtime {

namespace detail {
struct Waiter;
}

enum class WaitStatus { kSignaled, kTimedOut };

struct WaitResult {
    WaitStatus status;
    size_t index;  // the object that ended the wait, when signaled

    bool TimedOut() const { return status == WaitStatus::kTimedOut; }
    bool Signaled(size_t i) const { return status == WaitStatus::kSignaled && index == i; }
};

class Waitable;
WaitResult WaitAny(std::span<Waitable* const> objects, uint32_t timeout_ms);

// An object must not be destroyed while a thread waits on it.
class Waitable {
public:
    Waitable(const Waitable&) = delete;
    Waitable& operator=(const Waitable&) = delete;

protected:
    Waitable() = default;
    virtual ~Waitable() = default;

    // Both are called with mutex_ held.
    virtual bool IsSignaledLocked() const = 0;
    // Called when a wait is ended by this object (an auto-reset event resets itself here).
    virtual void ConsumeLocked() {}

    // Ends the waits this object satisfies now; call with mutex_ held after a change of state.
    void WakeWaitersLocked();

    mutable std::mutex mutex_;

private:
    friend WaitResult WaitAny(std::span<Waitable* const> objects, uint32_t timeout_ms);

    struct Registration {
        detail::Waiter* waiter;
        size_t index;
    };
    std::vector<Registration> waiters_;
};

// Waits until one of `objects` is signaled (the first signaled one in list order wins when several
// are) or until `timeout_ms` milliseconds have passed on the clock in force; 0 only checks,
// kInfinite waits without end.
WaitResult WaitAny(std::initializer_list<Waitable*> objects, uint32_t timeout_ms);
// True when `object` was signaled before the time-out.
bool Wait(Waitable& object, uint32_t timeout_ms);

// Sleeps `ms` milliseconds on the clock in force.
void Sleep(uint32_t ms);
// Sleeps `ms` milliseconds unless `stop` is or becomes signaled first; true when stopped.
bool SleepOrStop(Waitable& stop, uint32_t ms);

}  // namespace platform::runtime
