#include "platform/runtime/clock.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

namespace platform::runtime {
namespace {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>;

int64_t ReadClock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<int64_t>(ts.tv_sec) * kTicksPerSecond + ts.tv_nsec / 100;
}

class RealClock final : public Clock {
public:
    // The steady clock of the C++ library is CLOCK_MONOTONIC, which is what BlockUntil's
    // condition-variable waits are measured against.
    static int64_t Now() {
        return std::chrono::duration_cast<Ticks>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    static int64_t Wall() { return ReadClock(CLOCK_REALTIME) + kFileTimeOf1970; }

    int64_t Monotonic() const override { return Now(); }
    int64_t SystemTime() const override { return Wall(); }
    void AddSleeper(Sleeper&, int64_t) override {}
    void RemoveSleeper(Sleeper&) override {}
    void BlockUntil(std::unique_lock<std::mutex>& lock, Sleeper& sleeper,
                    int64_t deadline) override {
        const std::chrono::steady_clock::time_point until(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(Ticks(deadline)));
        sleeper.cv.wait_until(lock, until);
    }
};

// Never destroyed: threads abandoned at exit may still read the time.
const std::shared_ptr<Clock>& RealClockInstance() {
    static const auto* real = new std::shared_ptr<Clock>(new RealClock);
    return *real;
}

std::atomic<std::shared_ptr<Clock>>& Installed() {
    static auto* installed = new std::atomic<std::shared_ptr<Clock>>();
    return *installed;
}

// Lets the readings skip the shared pointer while the real clock is in force: they are taken for
// every captured frame.
std::atomic<bool> g_replaced{false};

}  // namespace

std::shared_ptr<Clock> CurrentClock() {
    if (g_replaced.load(std::memory_order_acquire)) {
        if (auto clock = Installed().load()) return clock;
    }
    return RealClockInstance();
}

std::shared_ptr<Clock> SetCurrentClock(std::shared_ptr<Clock> clock) {
    const bool replaced = clock != nullptr;
    auto previous = Installed().exchange(std::move(clock));
    g_replaced.store(replaced, std::memory_order_release);
    return previous;
}

uint32_t TickCount() {
    const int64_t now = g_replaced.load(std::memory_order_acquire) ? CurrentClock()->Monotonic()
                                                                   : RealClock::Now();
    return static_cast<uint32_t>(static_cast<uint64_t>(now / kTicksPerMillisecond));
}

uint32_t CoarseTickCount() {
    if (g_replaced.load(std::memory_order_acquire)) return TickCount();
    return static_cast<uint32_t>(static_cast<uint64_t>(ReadClock(CLOCK_MONOTONIC_COARSE) / kTicksPerMillisecond));
}

int64_t SystemTimeAsFileTime() {
    return g_replaced.load(std::memory_order_acquire) ? CurrentClock()->SystemTime()
                                                      : RealClock::Wall();
}

int64_t SystemTimeAsUnixSeconds() { return FileTimeToUnixSeconds(SystemTimeAsFileTime()); }

int64_t PerformanceCounter() {
    return g_replaced.load(std::memory_order_acquire) ? CurrentClock()->Monotonic()
                                                      : RealClock::Now();
}

unsigned ProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1u;
}

}  // namespace platform::runtime
