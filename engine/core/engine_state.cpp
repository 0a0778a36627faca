#include "engine/core/engine_state.h"

#include "engine/core/engine_lifecycle.h"
#include "engine/core/engine_run.h"

namespace engine {

EngineRun& Run() {
    static EngineRun* run = new EngineRun;  // see engine_run.h: never destroyed
    return *run;
}

platform::runtime::Event& StopEvent() { return Run().stop; }

void OpenStartupGate() {
    Run().subnets_set = true;
    Run().gate.Set();
}

bool SubnetsSet() { return Run().subnets_set; }

bool PostToResolvingLoop(uint32_t message_id) {
    const platform::runtime::ThreadId loop = Run().resolving_thread;
    if (loop == 0) return false;
    platform::runtime::Message message;
    message.id = message_id;
    return platform::runtime::PostThreadMessage(loop, message);
}

void ResetEngineForTests() {
    EngineRun& run = Run();
    {
        std::lock_guard<std::mutex> hold(run.threads_lock);
        run.startup_thread = platform::runtime::Thread();
        run.slots.clear();
        run.lpc_thread = platform::runtime::Thread();
        run.analysis_threads.clear();
    }
    run.stop.Reset();
    run.gate.Reset();
    run.start_done.Reset();
    run.shutdown_done.Reset();
    run.subnets_set = false;
    run.started = false;
    run.stopping = false;
    run.cleanup_called = false;
    run.shutdown_ran = false;
    run.shutdown_completed = false;
    run.start_result = 0;
    run.resolving_thread = 0;
    run.capture_runs = false;
}

}  // namespace engine
