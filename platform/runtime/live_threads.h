#pragma once
// The count of threads started through the runtime and not yet ended. A thread is counted from
// its start until its body has returned, whether it was joined, detached or abandoned.

#include "platform/runtime/waitable.h"

namespace platform::runtime {

namespace detail {
// Called by Thread only.
void CountThreadIn();
void CountThreadOut();
}  // namespace detail

int LiveThreadCount();

// Signaled while at most `base` counted threads are running: a shutdown waits on it, with a
// time-out, for the threads it started (a waiter that is itself a counted thread counts itself
// in its base).
class LiveThreadsAtMost final : public Waitable {
public:
    explicit LiveThreadsAtMost(int base);
    ~LiveThreadsAtMost() override;

private:
    friend void detail::CountThreadOut();
    bool IsSignaledLocked() const override;
    void Recheck();

    const int base_;
};

}  // namespace platform::runtime
