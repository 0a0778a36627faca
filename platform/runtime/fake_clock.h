#pragma once
// A clock that moves only when told to. Every wait, sleep and timed message-queue get started
// under it ends when Advance() carries the clock past its deadline, so tests never sleep.
// Safe to use from several threads.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/runtime/clock.h"

namespace platform::runtime {

class FakeClock final : public Clock {
public:
    // 2001-01-01 00:00:00 UTC.
    static constexpr int64_t kDefaultSystemTime = UnixSecondsToFileTime(978307200);

    explicit FakeClock(int64_t system_time = kDefaultSystemTime, int64_t monotonic = 0);

    // Moves the monotonic time and the system time forward together and wakes every sleeper
    // whose deadline has passed.
    void Advance(int64_t ticks);
    void AdvanceMilliseconds(int64_t milliseconds) { Advance(milliseconds * kTicksPerMillisecond); }
    // Sets the system time alone (a clock set back or forward); deadlines do not move.
    void SetSystemTime(int64_t file_time);

    // Threads blocked under this clock whose deadline has not come yet.
    size_t SleeperCount() const;
    // Blocks until at least `count` such threads sleep: a test calls it before Advance() so the
    // time moves only once the waits it means to end have begun.
    void WaitForSleepers(size_t count) const;
    // Blocks until a thread sleeps with exactly this monotonic deadline: for a test that knows
    // when one wait of several must end and has to see that wait begun before it moves the time.
    void WaitForSleeperUntil(int64_t deadline) const;

    int64_t Monotonic() const override { return monotonic_.load(std::memory_order_acquire); }
    int64_t SystemTime() const override { return system_.load(std::memory_order_acquire); }
    void AddSleeper(Sleeper& sleeper, int64_t deadline) override;
    void RemoveSleeper(Sleeper& sleeper) override;
    void BlockUntil(std::unique_lock<std::mutex>& lock, Sleeper& sleeper,
                    int64_t deadline) override;

private:
    // Lock order: mutex_, then a sleeper's mutex. A sleeper never takes mutex_ while it holds
    // its own, and reads the time without a lock.
    mutable std::mutex mutex_;
    mutable std::condition_variable sleepers_changed_;
    struct Entry {
        Sleeper* sleeper;
        int64_t deadline;
    };
    size_t PendingLocked() const;

    std::vector<Entry> sleepers_;
    std::atomic<int64_t> monotonic_;
    std::atomic<int64_t> system_;
};

}  // namespace platform::runtime
