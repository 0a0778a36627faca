#pragma once
// The state one run of the console listener shares with its dispatch threads (console_server.cpp,
// console_dispatch.cpp). Every field is guarded by ConsoleServerLock(). A dispatch thread holds
// the run it belongs to, so a thread left running at a stop never touches freed state.

#include <memory>
#include <vector>

#include "engine/services/console_connection.h"
#include "platform/runtime/event.h"
#include "platform/runtime/thread.h"

namespace engine {

struct ConsoleServerRun {
    explicit ConsoleServerRun(int max_calls) : max_calls(max_calls) {}

    const int max_calls;
    // A running dispatch thread, or empty; grown up to max_calls entries as connections come, so
    // that a huge MaxCalls costs nothing until it is used.
    std::vector<platform::runtime::Thread> slots;
    int count = 0;                                 // dispatch threads running
    std::vector<ConsoleConnection*> live;          // connections not yet closed
    platform::runtime::Event idle{platform::runtime::ResetMode::kManual, true};  // count is 0
};

// The dispatch thread of one connection: serves it, closes it and frees it; 0 when the exchange
// ended without an error, else 1.
int DispatchRPC(const std::shared_ptr<ConsoleServerRun>& run,
                std::unique_ptr<ConsoleConnection> connection);

}  // namespace engine
