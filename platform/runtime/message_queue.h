#pragma once
// Per-thread message queues. A thread creates its own queue; other threads post to it by the
// thread's identity, and posting to a thread that has no queue (yet, or any more) fails. Messages
// come out in the order they were posted, so those posted before a quit are received first.
// A queue is also a Waitable (signaled while it holds a message), so its thread can wait on it
// and on a stop event at once.

#include <cstdint>
#include <deque>
#include <memory>

#include "platform/runtime/clock.h"
#include "platform/runtime/thread.h"
#include "platform/runtime/waitable.h"

namespace platform::runtime {

struct Message {
    uint32_t id = 0;
    uint64_t wparam = 0;
    int64_t lparam = 0;

    friend bool operator==(const Message&, const Message&) = default;
};

inline constexpr uint32_t kQuitMessage = 0x0012;
// The first identifier free for a program's own messages.
inline constexpr uint32_t kUserMessage = 0x0400;

enum class GetStatus { kMessage, kQuit, kTimedOut };

class MessageQueue final : public Waitable {
public:
    // The calling thread's queue; null when the thread has one already. The queue is removed when
    // the object is destroyed, which its thread does.
    static std::unique_ptr<MessageQueue> CreateForCurrentThread();
    ~MessageQueue() override;

    ThreadId Owner() const { return owner_; }

    // Takes the next message, waiting up to `timeout_ms` on the clock in force for one. A quit
    // message gives kQuit (and is stored in `out` too).
    GetStatus Get(Message& out, uint32_t timeout_ms = kInfinite);
    // Takes the next message when there is one; never waits.
    bool TryGet(Message& out);

private:
    friend bool PostThreadMessage(ThreadId thread, const Message& message);
    explicit MessageQueue(ThreadId owner);
    bool IsSignaledLocked() const override { return !messages_.empty(); }
    void PushLocked(const Message& message);

    const ThreadId owner_;
    std::deque<Message> messages_;
};

// Appends `message` to the queue of `thread`; false when that thread has no queue.
bool PostThreadMessage(ThreadId thread, const Message& message);
// Posts the quit message to `thread`.
bool PostQuit(ThreadId thread);

}  // namespace platform::runtime
