#pragma once
// Threads started through the runtime: an identity that message queues are addressed by, an
// optional start gate (a thread created suspended runs only once resumed), an end that can be
// waited on with a time-out, and a place in the live-thread count (live_threads.h).
//
// Linux cannot safely kill a thread, so a thread that does not end in time is abandoned: Detach()
// lets it run on without its handle.

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/runtime/clock.h"
#include "platform/runtime/waitable.h"

namespace platform::runtime {

// 0 is never a thread's identity.
using ThreadId = uint32_t;

// The calling thread's identity; threads not started through the runtime get one at first use.
ThreadId CurrentThreadId();

enum class StartMode { kRunning, kSuspended };

namespace detail {
class ThreadState;
}

class Thread {
public:
    // No thread.
    Thread();
    // Starts `body` on a new thread; an empty Thread when the system cannot create one.
    static Thread Start(std::function<void()> body, StartMode mode = StartMode::kRunning);

    Thread(Thread&& other) noexcept;
    Thread& operator=(Thread&& other) noexcept;
    // Like closing a thread handle: the thread runs on; one still held at its start gate ends
    // without running its body.
    ~Thread();

    bool Valid() const { return state_ != nullptr; }
    ThreadId Id() const;

    // Opens the start gate of a thread started suspended.
    void Resume();
    // True when the body has returned within the time-out.
    bool Join(uint32_t timeout_ms = kInfinite);
    bool HasEnded() const;
    // Signaled once the body has returned; for waits on several objects.
    Waitable& Ended();
    // Gives the thread up; this object becomes empty.
    void Detach();

private:
    void Release();

    std::shared_ptr<detail::ThreadState> state_;
    std::thread thread_;
};

}  // namespace platform::runtime
