#pragma once
// The clock every time reading, sleep and time-out of the runtime goes through. One process-wide
// current clock is in force (the real one by default); tests install a fake clock and move time
// instead of sleeping.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace platform::runtime {

// Units of the system time and of the performance counter: 100 ns.
inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerMillisecond = 10'000;
// The performance counter runs at 10 MHz, so a counter difference is a count of 100 ns units,
// the same unit as the system time and as the timestamps a playback hands out.
inline constexpr int64_t kPerformanceFrequency = kTicksPerSecond;
// 1970-01-01 00:00 UTC in 100 ns units since 1601-01-01 00:00 UTC.
inline constexpr int64_t kFileTimeOf1970 = 116444736000000000;

// A time-out in milliseconds; kInfinite waits without end.
inline constexpr uint32_t kInfinite = 0xFFFFFFFF;

class Clock {
public:
    // What a thread blocked until a deadline waits on: a clock that moves time by hand must be
    // able to wake it.
    struct Sleeper {
        std::mutex mutex;
        std::condition_variable cv;
    };

    virtual ~Clock() = default;

    // 100 ns units since an arbitrary origin; never goes back. Drives every deadline, the tick
    // count and the performance counter.
    virtual int64_t Monotonic() const = 0;
    // The system time: 100 ns units since 1601-01-01 00:00 UTC. May be set back.
    virtual int64_t SystemTime() const = 0;

    // A sleeper is registered (without holding its mutex) for as long as it may block until
    // `deadline` (a Monotonic() value) under this clock.
    virtual void AddSleeper(Sleeper& sleeper, int64_t deadline) = 0;
    virtual void RemoveSleeper(Sleeper& sleeper) = 0;
    // Blocks on sleeper.cv, `lock` holding sleeper.mutex, until notified or until Monotonic()
    // reaches `deadline`. May return early; the caller checks its condition and the deadline.
    virtual void BlockUntil(std::unique_lock<std::mutex>& lock, Sleeper& sleeper,
                            int64_t deadline) = 0;
};

// The clock in force. A wait keeps the clock it started under until it ends.
std::shared_ptr<Clock> CurrentClock();
// Puts `clock` in force (null: the real clock) and returns the one it replaces.
std::shared_ptr<Clock> SetCurrentClock(std::shared_ptr<Clock> clock);

// Puts a clock in force for a scope and restores the previous one after.
class ScopedClock {
public:
    explicit ScopedClock(std::shared_ptr<Clock> clock)
        : previous_(SetCurrentClock(std::move(clock))) {}
    ~ScopedClock() { SetCurrentClock(std::move(previous_)); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::shared_ptr<Clock> previous_;
};

// Readings of the clock in force.

// Milliseconds since an arbitrary origin (the system start for the real clock), wrapping at 2^32.
uint32_t TickCount();
// TickCount read at the system timer's resolution (a few milliseconds) at a fraction of the cost,
// for readings taken per captured frame; the same timeline as TickCount.
uint32_t CoarseTickCount();
// The system time in 100 ns units since 1601-01-01 00:00 UTC.
int64_t SystemTimeAsFileTime();
// The system time in whole seconds since 1970-01-01 00:00 UTC.
int64_t SystemTimeAsUnixSeconds();
// The 10 MHz performance counter (kPerformanceFrequency); never goes back.
int64_t PerformanceCounter();

// Whole seconds since 1970 of a system time, rounded towards the past.
constexpr int64_t FileTimeToUnixSeconds(int64_t file_time) {
    const int64_t since_1970 = file_time - kFileTimeOf1970;
    return since_1970 >= 0 ? since_1970 / kTicksPerSecond
                           : -((-since_1970 + kTicksPerSecond - 1) / kTicksPerSecond);
}
constexpr int64_t UnixSecondsToFileTime(int64_t seconds) {
    return seconds * kTicksPerSecond + kFileTimeOf1970;
}

// The number of processors available to this process (at least 1).
unsigned ProcessorCount();

}  // namespace platform::runtime
