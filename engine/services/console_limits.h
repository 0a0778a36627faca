#pragma once
// What keeps one peer from holding the console server: a request frame must be whole within
// 30 seconds of the server starting to wait for it (the wait of an open write session for its
// CloseSession excepted), one address other than the loopback network's holds at most
// kAddressSlots connections, and a report request that announces more node ids than there can
// be nodes is refused at once. Each refusal is logged, once per address and kind a minute, so a
// peer that keeps trying fills no log; so are the logins refused to other machines while the
// administrator password is empty.

#include <cstdint>
#include <map>
#include <utility>

namespace engine {

inline constexpr std::uint32_t kRequestFrameTimeMs = 30000;
inline constexpr int kAddressSlots = 4;

enum class ConsoleLimit {
    kNoRequest,      // a request frame not whole in time: the connection was closed
    kAddressSlots,   // an address already held kAddressSlots connections: answered "busy"
    kNodeCount,      // a report request of more node ids than there can be nodes: error 1
    kNoPassword,     // a Login from another machine while the administrator password is empty
};

// How long a request frame may take; kRequestFrameTimeMs unless a test set it shorter (0 puts
// the default back).
std::uint32_t RequestFrameTimeMs();
void SetRequestFrameTimeMs(std::uint32_t milliseconds);

// Whether a limit met by `address` at `now` (the runtime clock's monotonic ticks) is to be
// logged: the first time, then no more for that address and kind until a minute has passed.
// Not locked itself; forgets what is a minute old as it goes.
class ConsoleLimitLog {
public:
    bool ShouldLog(ConsoleLimit limit, std::uint32_t address, std::int64_t now);

private:
    std::map<std::pair<ConsoleLimit, std::uint32_t>, std::int64_t> logged_;
};

// Logs a limit met (`number`: the seconds waited, the connections held or the node ids
// announced; not used for kNoPassword) in the engine log when ConsoleLimitLog lets it. Address in
// network byte order.
void LogConsoleLimit(ConsoleLimit limit, std::uint32_t address, std::uint32_t number);

// Forgets what was logged (the listener's start).
void StartConsoleLimits();

}  // namespace engine
