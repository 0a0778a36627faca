#pragma once
// Threads of the engine. Every thread the engine starts goes through StartEngineThread, so that
// the engine knows its own threads: a host's callback that stops the engine from one of them must
// not wait for a shutdown that waits for that very thread.

#include <functional>

#include "platform/runtime/thread.h"

namespace engine {

platform::runtime::Thread StartEngineThread(
    std::function<void()> body,
    platform::runtime::StartMode mode = platform::runtime::StartMode::kRunning);

// True on a thread started by StartEngineThread.
bool OnEngineThread();

}  // namespace engine
