#include "engine/services/console_limits.h"

#include <atomic>
#include <mutex>
#include <string>

#include "engine/core/engine_log.h"
#include "engine/ratings/site_ratings.h"
#include "platform/runtime/clock.h"

namespace engine {
namespace {

namespace rt = platform::runtime;

constexpr std::int64_t kLogInterval = 60 * rt::kTicksPerSecond;

std::atomic<std::uint32_t> g_frame_time_ms{0};

struct LimitState {
    std::mutex lock;
    ConsoleLimitLog log;
};

LimitState& LimitStateOf() {
    static LimitState* state = new LimitState;  // never destroyed: dispatch threads may outlive exit
    return *state;
}

std::string LineFor(ConsoleLimit limit, const std::string& address, std::uint32_t number) {
    switch (limit) {
    case ConsoleLimit::kNoRequest:
        return "Console connection from " + address + " closed: no whole request within " +
               std::to_string(number) + " seconds";
    case ConsoleLimit::kAddressSlots:
        return "Console connection from " + address + " refused: that address holds " +
               std::to_string(number) + " connections";
    case ConsoleLimit::kNodeCount:
        return "Console request from " + address + " refused: " + std::to_string(number) +
               " node ids announced";
    case ConsoleLimit::kNoPassword:
        return "Console login from " + address + " refused: the administrator password is not set";
    }
    return {};
}

}  // namespace

std::uint32_t RequestFrameTimeMs() {
    const std::uint32_t set = g_frame_time_ms;
    return set != 0 ? set : kRequestFrameTimeMs;
}

void SetRequestFrameTimeMs(std::uint32_t milliseconds) { g_frame_time_ms = milliseconds; }

bool ConsoleLimitLog::ShouldLog(ConsoleLimit limit, std::uint32_t address, std::int64_t now) {
    std::erase_if(logged_, [now](const auto& entry) { return now - entry.second >= kLogInterval; });
    return logged_.emplace(std::pair(limit, address), now).second;
}

void LogConsoleLimit(ConsoleLimit limit, std::uint32_t address, std::uint32_t number) {
    {
        std::lock_guard<std::mutex> hold(LimitStateOf().lock);
        if (!LimitStateOf().log.ShouldLog(limit, address, rt::CurrentClock()->Monotonic())) return;
    }
    WriteLog(LineFor(limit, DottedAddressText(address), number));
}

void StartConsoleLimits() {
    std::lock_guard<std::mutex> hold(LimitStateOf().lock);
    LimitStateOf().log = ConsoleLimitLog{};
}

}  // namespace engine
