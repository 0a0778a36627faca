// The start: QsnVtlDataInit on the host's thread, then the start-up thread StartDBThreads, which
// opens what the engine serves from, releases the host, and waits at the start-up gate until the
// subnets are known (InitializeEngine) before it becomes the resolving loop.

#include <cerrno>

#include "engine/capture/capture_source_seam.h"
#include "engine/core/connection_tables_seam.h"
#include "engine/core/engine_lifecycle.h"
#include "engine/core/engine_load.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_run.h"
#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/core/engine_strings.h"
#include "engine/core/engine_threads.h"
#include "engine/core/host_reports.h"
#include "engine/core/text_check.h"
#include "engine/groups/node_addresses.h"
#include "engine/names/name_discovery_seam.h"
#include "engine/netmap/network_map_seam.h"
#include "engine/rules/rules_seam.h"
#include "engine/services/services_seam.h"
#include "engine/storage/engine_database_seam.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/waitable.h"

namespace engine {
namespace rt = platform::runtime;

namespace {

constexpr size_t kMaxInitText = 4095;

// A step of the start that failed: logged with the system error, and the engine stops.
void FailStart(int line, int code) {
    LogSystemError(kSpineUnit, line, code);
    Run().stop.Set();
}

// Starts a slot thread running `body`; false when the system could not create it.
bool StartSlotThread(std::function<int()> body, rt::StartMode mode) {
    rt::Thread thread = StartEngineThread([body = std::move(body)] { body(); }, mode);
    if (!thread.Valid()) return false;
    std::lock_guard<std::mutex> hold(Run().threads_lock);
    Run().slots.push_back(std::move(thread));
    return true;
}

// Steps 1 to 11 of the start; false when the start failed.
bool OpenEverything() {
    EngineRun& run = Run();
    EngineSettings& settings = Settings();
    if (!run.stopping) run.stop.Reset();
    run.gate.Reset();

    run.capture_runs = false;
    if (!settings.ReadOnlyMode) run.capture_runs = OpenCaptureSource();

    // A NotifyError raised while the capture source opened set the stop event; without capture
    // the engine still serves the console. A stop the host asked for meanwhile stands.
    if (!run.stopping) run.stop.Reset();

    if (!EngineDatabaseSeam().Open("VTLDBASE", settings.ReadOnlyMode != 0)) {
        settings.ReadOnlyMode = 1;
        FailStart(__LINE__, errno);
        return false;
    }

    if (run.capture_runs && !settings.ReadOnlyMode) {
        EngineDatabaseSeam().RunExpiry();
        EngineDatabaseSeam().MarkStart(false);
    }

    if (run.capture_runs) {
        NameDiscoverySeam().InitNetBios();
        if (!StartSlotThread([] { return NameDiscoverySeam().AuxRoutines(); },
                             rt::StartMode::kSuspended)) {
            FailStart(__LINE__, errno);
            return false;
        }
    }

    if (!StartSlotThread([] { return ServicesSeam().GetRPC(); }, rt::StartMode::kRunning)) {
        FailStart(__LINE__, errno);
        return false;
    }

    if (!StartSlotThread([] { return NetworkMapSeam().TraceRoutes(); }, rt::StartMode::kRunning)) {
        LogSystemError(kSpineUnit, __LINE__, errno);  // the engine runs without route tracing
    }

    if (!run.capture_runs) {
        settings.ShowLastData = 1;
        EngineDatabaseSeam().MarkStart(settings.ReadOnlyMode != 0);
    }

    if (run.capture_runs && !settings.BlockOnlyMode) {
        rt::Thread lpc = StartEngineThread([] { ServicesSeam().StartLPC(); });
        std::lock_guard<std::mutex> hold(run.threads_lock);
        run.lpc_thread = std::move(lpc);
    }
    return true;
}

}  // namespace

void StartDBThreads() {
    EngineRun& run = Run();
    const bool ok = OpenEverything();
    run.start_result = ok ? 1 : 0;
    run.start_done.Set();

    if (ok) {
        if (Settings().ReadOnlyMode) {
            run.stop.Wait(rt::kInfinite);
        } else {
            InitializeEngine();
        }
    }
    ShutdownEngine();
}

void InitializeEngine() {
    EngineRun& run = Run();
    if (!run.subnets_set) rt::WaitAny({&run.gate, &run.stop}, rt::kInfinite);
    run.gate.Reset();
    if (run.stop.IsSet()) return;

    if (!ConnectionTablesSeam().AllocateConnectionTables(Settings().NetSize)) {
        ReportError(kMsgCacheInitFailed, NotifyFatal);
        return;
    }
    {
        std::lock_guard<std::mutex> hold(run.threads_lock);
        if (!run.slots.empty()) run.slots.front().Resume();
    }
    WriteLog("VTLDATA initialization done " + std::to_string(rt::TickCount()) + " ms");
    ResolvePackets();
}

int StartEngine(EngineInitBlock* block) {
    if (!EngineLoaded()) return 0;
    if (block == nullptr) return 0;
    if (block->text != nullptr && !IsReadableText(block->text, kMaxInitText)) return 0;

    EngineSettings& settings = Settings();
    ReadDatabaseSettings();
    if (block->expire_days == 0) block->expire_days = settings.MainDBExpire;
    if (block->size_limit == 0) block->size_limit = settings.MainDBSize;
    EngineDatabaseSeam().SetLimits(block->expire_days, block->size_limit);

    if (block->callback == nullptr) return 0;
    RegisterStatusCallback(block->callback);

    UseIdentityAddressesForGroups();
    if (!RulesSeam().LoadRules()) ReportError(kMsgFailedToLoadBlockingRules, NotifyWarning);

    EngineRun& run = Run();
    if (run.started.exchange(true)) return 0;  // one start per load of the library
    rt::Thread startup = StartEngineThread(StartDBThreads);
    if (!startup.Valid()) {
        run.started = false;
        LogSystemError(kSpineUnit, __LINE__, errno);
        return 0;
    }
    {
        std::lock_guard<std::mutex> hold(run.threads_lock);
        run.startup_thread = std::move(startup);
    }
    run.start_done.Wait(rt::kInfinite);
    return run.start_result;
}

}  // namespace engine
