#include "engine/core/time_now.h"

#include <atomic>

#include "platform/runtime/clock.h"

namespace engine {
namespace rt = platform::runtime;

namespace {

// Two words updated without a lock: a reader racing an update may get the previous second.
std::atomic<uint64_t> g_window{~uint64_t{0}};  // tick window of the last reading; none yet
std::atomic<DBTime> g_cached{0};

}  // namespace

DBTime GetTimeNow(DBTime* out) {
    // Read for every captured frame: the second it falls in is all that is needed.
    const uint32_t tick = rt::CoarseTickCount();
    const uint64_t window = tick - tick % 1000;
    DBTime now;
    if (g_window.load(std::memory_order_relaxed) == window) {
        now = g_cached.load(std::memory_order_relaxed);
    } else {
        now = static_cast<DBTime>((rt::SystemTimeAsFileTime() - rt::kFileTimeOf1970) /
                                  rt::kTicksPerSecond);
        g_cached.store(now, std::memory_order_relaxed);
        g_window.store(window, std::memory_order_relaxed);
    }
    if (out != nullptr) *out = now;
    return now;
}

void ForgetTimeNow() { g_window.store(~uint64_t{0}, std::memory_order_relaxed); }

}  // namespace engine
