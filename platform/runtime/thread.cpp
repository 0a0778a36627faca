#include "platform/runtime/thread.h"

#include <atomic>
#include <system_error>
#include <utility>

#include "platform/runtime/event.h"
#include "platform/runtime/live_threads.h"

namespace platform::runtime {

namespace {

std::atomic<ThreadId> g_next_id{1};
thread_local ThreadId t_id = 0;

ThreadId NextThreadId() { return g_next_id.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

ThreadId CurrentThreadId() {
    if (t_id == 0) t_id = NextThreadId();
    return t_id;
}

namespace detail {

// Shared by the handle and the thread itself, so either may go first.
class ThreadState final : public Waitable {
public:
    ThreadState(ThreadId thread_id, std::function<void()> thread_body)
        : id(thread_id), body(std::move(thread_body)) {}

    void MarkEnded() {
        std::lock_guard<std::mutex> guard(mutex_);
        ended_.store(true, std::memory_order_release);
        WakeWaitersLocked();
    }
    bool HasEnded() const { return ended_.load(std::memory_order_acquire); }

    const ThreadId id;
    Event gate{ResetMode::kManual};
    std::atomic<bool> cancelled{false};  // set before the gate opens, never after
    std::function<void()> body;

private:
    bool IsSignaledLocked() const override { return HasEnded(); }

    std::atomic<bool> ended_{false};
};

namespace {

void Run(std::shared_ptr<ThreadState> state) {
    t_id = state->id;
    state->gate.Wait(kInfinite);
    if (!state->cancelled.load(std::memory_order_acquire)) state->body();
    state->body = nullptr;  // what the body holds goes with its thread
    CountThreadOut();
    state->MarkEnded();
}

}  // namespace
}  // namespace detail

Thread::Thread() = default;

Thread Thread::Start(std::function<void()> body, StartMode mode) {
    auto state = std::make_shared<detail::ThreadState>(NextThreadId(), std::move(body));
    if (mode == StartMode::kRunning) state->gate.Set();
    // Counted before it exists, so a wait for the count right after the start sees it.
    detail::CountThreadIn();
    Thread thread;
    try {
        thread.thread_ = std::thread(detail::Run, state);
    } catch (const std::system_error&) {
        detail::CountThreadOut();
        return Thread();
    }
    thread.state_ = std::move(state);
    return thread;
}

Thread::Thread(Thread&& other) noexcept
    : state_(std::move(other.state_)), thread_(std::move(other.thread_)) {}

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        Release();
        state_ = std::move(other.state_);
        thread_ = std::move(other.thread_);
    }
    return *this;
}

Thread::~Thread() { Release(); }

ThreadId Thread::Id() const { return state_ ? state_->id : 0; }

void Thread::Resume() {
    if (state_) state_->gate.Set();
}

bool Thread::Join(uint32_t timeout_ms) {
    if (!state_) return true;
    if (!Wait(*state_, timeout_ms)) return false;
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    return true;
}

bool Thread::HasEnded() const { return !state_ || state_->HasEnded(); }

Waitable& Thread::Ended() { return *state_; }

void Thread::Detach() { Release(); }

void Thread::Release() {
    if (!state_) return;
    if (!state_->gate.IsSet()) {
        state_->cancelled.store(true, std::memory_order_release);
        state_->gate.Set();
    }
    if (thread_.joinable()) {
        if (state_->HasEnded() && thread_.get_id() != std::this_thread::get_id()) {
            thread_.join();
        } else {
            thread_.detach();
        }
    }
    state_.reset();
}

}  // namespace platform::runtime
