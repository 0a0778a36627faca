// The resolving loop on the start-up thread: it starts the packet-analysis threads and writes the
// current time slice of the statistics file at each minute message they post. Update and
// TruncateAfter of the statistics store run on this thread only.

#include <cerrno>
#include <memory>

#include "engine/core/connection_tables_seam.h"
#include "engine/core/db_time.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_run.h"
#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/core/engine_strings.h"
#include "engine/core/engine_threads.h"
#include "engine/core/host_reports.h"
#include "engine/core/time_now.h"
#include "engine/decode/analysis_seam.h"
#include "engine/storage/engine_database_seam.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/message_queue.h"
#include "platform/runtime/waitable.h"

namespace engine {
namespace rt = platform::runtime;

int ResolvePackets() {
    EngineRun& run = Run();
    std::unique_ptr<rt::MessageQueue> queue = rt::MessageQueue::CreateForCurrentThread();
    if (queue == nullptr) {
        ReportError(kMsgSystemCallFailed, NotifyFatal);
        LogSystemError(kSpineUnit, __LINE__, EEXIST);
        return 1;
    }
    run.resolving_thread = queue->Owner();

    const EngineSettings& settings = Settings();
    const uint32_t interval = settings.DBTimeInterval;
    DBTime s = SliceStart(GetTimeNow(), interval);

    ConnectionTablesSeam().SizeRuleMaskCache(settings.NetSize);

    const int threads =
        AnalysisThreadCount(settings.MultiCPU, static_cast<int>(rt::ProcessorCount()));
    for (int i = 0; i < threads; ++i) {
        // Linux has no ideal processor to hint; the scheduler spreads the threads.
        rt::Thread analysis = StartEngineThread([i] { AnalyzePackets(i); });
        if (!analysis.Valid()) continue;
        std::lock_guard<std::mutex> hold(run.threads_lock);
        run.analysis_threads.push_back(std::move(analysis));
    }

    for (;;) {
        if (run.stopping || run.stop.IsSet()) break;
        const rt::WaitResult woke = rt::WaitAny({queue.get(), &run.stop}, rt::kInfinite);
        if (!woke.Signaled(0)) break;
        rt::Message message;
        if (!queue->TryGet(message)) continue;
        if (message.id == rt::kQuitMessage) break;

        const DBTime t = GetTimeNow();
        if (t < s) {  // the clock went back
            s = SliceStart(t, interval);
            EngineDatabaseSeam().TruncateAfter(s);
        }
        if (message.id == kMinuteMessage) {
            const bool ended = t - s > interval;
            EngineDatabaseSeam().Update(s, ended);
            if (ended) s = SliceStart(t, interval);
        }
    }
    run.resolving_thread = 0;
    return 0;
}

}  // namespace engine
