// The resolving loop on the start-up thread: it starts the packet-analysis threads and writes the
// current time slice of the statistics file at each minute message they post. Update and
// TruncateAfter of the statistics store run on this thread only.
//
// The analysis threads see a new minute only when they get control back, and a capture source
// that has nothing to give keeps them waiting in its read (a played capture at its end, a quiet
// LAN at night). So the loop also wakes when the minute ends by the clock and takes it itself,
// through the same minute mark: each minute is written once, by whichever notices it first.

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
#include "engine/decode/decoder_state.h"
#include "engine/storage/engine_database_seam.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/message_queue.h"
#include "platform/runtime/waitable.h"

namespace engine {
namespace rt = platform::runtime;

namespace {

constexpr int64_t kMinuteTicks = 60 * rt::kTicksPerSecond;
// GetTimeNow may give the previous second for up to a second: the loop wakes that much after the
// minute's end, so that its reading has surely moved on.
constexpr uint32_t kMinuteWakeSlackMs = 1000;

// Milliseconds from now, on the clock in force, until just after the current minute ends.
uint32_t MillisecondsToMinuteEnd() {
    const int64_t into = (rt::SystemTimeAsFileTime() - rt::kFileTimeOf1970) % kMinuteTicks;
    const int64_t left = into < 0 ? -into : kMinuteTicks - into;
    return static_cast<uint32_t>(left / rt::kTicksPerMillisecond) + kMinuteWakeSlackMs;
}

}  // namespace

int ResolvePackets() {
    EngineRun& run = Run();
    std::unique_ptr<rt::MessageQueue> queue = rt::MessageQueue::CreateForCurrentThread();
    if (queue == nullptr) {
        ReportError(kMsgSystemCallFailed, NotifyFatal);
        LogSystemError(kSpineUnit, __LINE__, EEXIST);
        return 1;
    }
    const EngineSettings& settings = Settings();
    // Without minute messages (BlockOnlyMode) there is no minute to take by the clock either.
    const bool minutes = settings.BlockOnlyMode == 0;
    // The minutes count from the loop's start: the mark is set before anyone can post to it.
    if (minutes) SharedDecoderState().TakeNewMinute(GetTimeNow());
    const uint32_t interval = settings.DBTimeInterval;
    DBTime s = SliceStart(GetTimeNow(), interval);
    run.resolving_thread = queue->Owner();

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
        // A minute that ended while the loop was busy is taken before it waits again.
        const bool minute_ended = minutes && SharedDecoderState().TakeNewMinute(GetTimeNow());
        rt::Message message;
        if (!minute_ended) {
            const rt::WaitResult woke =
                rt::WaitAny({queue.get(), &run.stop}, minutes ? MillisecondsToMinuteEnd() : rt::kInfinite);
            if (woke.TimedOut()) continue;  // the minute's end: taken above
            if (!woke.Signaled(0)) break;
            if (!queue->TryGet(message)) continue;
            if (message.id == rt::kQuitMessage) break;
        }

        DBTime t = GetTimeNow();
        // Taken by the clock a moment after the minute's turn: the time a message posted at the
        // turn would have, so that a slice ends at the same minute either way.
        if (minute_ended) t -= t % 60;
        if (t < s) {  // the clock went back
            s = SliceStart(t, interval);
            EngineDatabaseSeam().TruncateAfter(s);
        }
        if (minute_ended || message.id == kMinuteMessage) {
            const bool ended = t - s > interval;
            EngineDatabaseSeam().Update(s, ended);
            if (ended) s = SliceStart(t, interval);
        }
    }
    run.resolving_thread = 0;
    return 0;
}

}  // namespace engine
