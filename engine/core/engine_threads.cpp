#include "engine/core/engine_threads.h"

#include <dlfcn.h>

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

void AbandonEngineThread(platform::runtime::Thread& thread) {
    thread.Detach();
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&AbandonEngineThread), &info) != 0 &&
        info.dli_fname != nullptr) {
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

}  // namespace engine
