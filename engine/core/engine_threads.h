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

// Gives up a thread that did not end in time. It runs on with the library's code under it: Linux
// cannot end a thread safely, so the library stays loaded for good.
void AbandonEngineThread(platform::runtime::Thread& thread);

}  // namespace engine
