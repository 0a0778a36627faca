#include "platform/runtime/fake_clock.h"

#include <algorithm>

namespace platform::runtime {

FakeClock::FakeClock(int64_t system_time, int64_t monotonic)
    : monotonic_(monotonic), system_(system_time) {}

void FakeClock::Advance(int64_t ticks) {
    if (ticks < 0) ticks = 0;  // monotonic time never goes back
    std::lock_guard<std::mutex> guard(mutex_);
    monotonic_.fetch_add(ticks, std::memory_order_acq_rel);
    system_.fetch_add(ticks, std::memory_order_acq_rel);
    // Taking each sleeper's mutex before notifying closes the gap between its deadline check
    // and its block: it either sees the new time or is already waiting.
    for (const Entry& entry : sleepers_) {
        std::lock_guard<std::mutex> sleeper_guard(entry.sleeper->mutex);
        entry.sleeper->cv.notify_all();
    }
    sleepers_changed_.notify_all();
}

void FakeClock::SetSystemTime(int64_t file_time) {
    system_.store(file_time, std::memory_order_release);
}

size_t FakeClock::PendingLocked() const {
    const int64_t now = Monotonic();
    return static_cast<size_t>(std::count_if(sleepers_.begin(), sleepers_.end(),
                                             [&](const Entry& e) { return e.deadline > now; }));
}

size_t FakeClock::SleeperCount() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return PendingLocked();
}

void FakeClock::WaitForSleepers(size_t count) const {
    std::unique_lock<std::mutex> lock(mutex_);
    sleepers_changed_.wait(lock, [&] { return PendingLocked() >= count; });
}

void FakeClock::WaitForSleeperUntil(int64_t deadline) const {
    std::unique_lock<std::mutex> lock(mutex_);
    sleepers_changed_.wait(lock, [&] {
        return std::any_of(sleepers_.begin(), sleepers_.end(),
                           [&](const Entry& e) { return e.deadline == deadline; });
    });
}

void FakeClock::AddSleeper(Sleeper& sleeper, int64_t deadline) {
    std::lock_guard<std::mutex> guard(mutex_);
    sleepers_.push_back({&sleeper, deadline});
    sleepers_changed_.notify_all();
}

void FakeClock::RemoveSleeper(Sleeper& sleeper) {
    std::lock_guard<std::mutex> guard(mutex_);
    sleepers_.erase(std::remove_if(sleepers_.begin(), sleepers_.end(),
                                   [&](const Entry& e) { return e.sleeper == &sleeper; }),
                    sleepers_.end());
    sleepers_changed_.notify_all();
}

void FakeClock::BlockUntil(std::unique_lock<std::mutex>& lock, Sleeper& sleeper,
                           int64_t deadline) {
    if (Monotonic() >= deadline) return;
    sleeper.cv.wait(lock);
}

}  // namespace platform::runtime
