// The stop: QsnVtlDataCleanup asks, the start-up thread shuts the engine down (once), and the
// caller waits for it unless it is one of the engine's own threads.

#include "engine/capture/capture_recording.h"
#include "engine/capture/capture_source_seam.h"
#include "engine/categories/category_table.h"
#include "engine/core/engine_lifecycle.h"
#include "engine/core/engine_run.h"
#include "engine/core/engine_threads.h"
#include "engine/decode/analyze_packets.h"
#include "engine/net/local_addresses.h"
#include "engine/services/console_server.h"
#include "engine/services/rating_update.h"
#include "engine/services/services_seam.h"
#include "engine/storage/engine_database_seam.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/live_threads.h"
#include "platform/runtime/message_queue.h"

namespace engine {
namespace rt = platform::runtime;

namespace {

uint32_t Remaining(uint32_t start_tick, uint32_t limit_ms) {
    const uint32_t spent = rt::TickCount() - start_tick;
    return spent >= limit_ms ? 0 : limit_ms - spent;
}

}  // namespace

void ShutdownEngine() {
    EngineRun& run = Run();
    if (run.shutdown_ran.exchange(true)) return;

    CloseCaptureSource();

    std::vector<rt::Thread> slots;
    std::vector<rt::Thread> analysis;
    rt::Thread lpc;
    {
        std::lock_guard<std::mutex> hold(run.threads_lock);
        slots.swap(run.slots);
        analysis.swap(run.analysis_threads);
        lpc = std::move(run.lpc_thread);
    }
    const uint32_t start = rt::TickCount();
    // The analysis threads end on the stop event once they have decoded the rest of the block
    // they hold. The database's close below writes the last statistics slice and the pending
    // sessions: a frame still being counted then would be lost, or counted into a closed slice.
    for (rt::Thread& thread : analysis) {
        if (!thread.Join(Remaining(start, kSlotThreadsWaitMs))) AbandonEngineThread(thread);
    }
    WakeConsoleListener();
    for (rt::Thread& thread : slots) {
        if (!thread.Join(Remaining(start, kSlotThreadsWaitMs))) AbandonEngineThread(thread);
    }
    // A ratings update ends on the stop event, which also cuts its download or receive short.
    StopRatingUpdate();
    if (lpc.Valid()) {
        ServicesSeam().StopLPC();
        if (!lpc.Join(kLpcThreadWaitMs)) AbandonEngineThread(lpc);
    }
    // The recording is written block by block and synced only now.
    TheCaptureRecording().Sync();

    EngineDatabaseSeam().Close();
    ReleaseEndedAnalysisCaches();
    FreeLocalAddressList();
    // The categories were the library load's; an engine started again reads them anew.
    EngineCategoryTable().Unload();

    run.shutdown_completed = true;
    run.shutdown_done.Set();
}

void StopEngine() {
    EngineRun& run = Run();
    if (!run.started || run.shutdown_completed) return;
    if (run.cleanup_called.exchange(true)) return;

    run.stopping = true;
    run.stop.Set();
    if (const rt::ThreadId loop = run.resolving_thread) rt::PostQuit(loop);

    // On an engine thread (a host callback that stops the engine): that thread ends on the stop
    // event once the callback returns, and the start-up thread completes the shutdown.
    if (OnEngineThread()) return;

    run.shutdown_done.Wait(rt::kInfinite);
    rt::LiveThreadsAtMost gone(0);
    rt::Wait(gone, kRemainingThreadsWaitMs);
}

bool EngineStarted() { return Run().started; }

bool ShutdownCompleted() { return Run().shutdown_completed; }

}  // namespace engine
