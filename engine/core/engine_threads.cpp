#include "engine/core/engine_threads.h"

#include <utility>

namespace engine {
namespace {

thread_local bool t_engine_thread = false;

}  // namespace

platform::runtime::Thread StartEngineThread(std::function<void()> body,
                                            platform::runtime::StartMode mode) {
    return platform::runtime::Thread::Start(
        [body = std::move(body)] {
            t_engine_thread = true;
            body();
        },
        mode);
}

bool OnEngineThread() { return t_engine_thread; }

}  // namespace engine
