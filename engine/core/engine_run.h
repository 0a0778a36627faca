#pragma once
// The state of one run of the engine, shared by the start, the resolving loop and the shutdown
// (engine_start.cpp, resolve_packets.cpp, engine_shutdown.cpp). Not for the rest of the engine,
// which sees engine_state.h.

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/runtime/event.h"
#include "platform/runtime/thread.h"

namespace engine {

struct EngineRun {
    platform::runtime::Event stop{platform::runtime::ResetMode::kManual};
    platform::runtime::Event gate{platform::runtime::ResetMode::kManual};
    platform::runtime::Event start_done{platform::runtime::ResetMode::kManual};
    platform::runtime::Event shutdown_done{platform::runtime::ResetMode::kManual};

    std::atomic<bool> subnets_set{false};
    std::atomic<bool> started{false};          // a start-up thread was created
    std::atomic<bool> stopping{false};         // QsnVtlDataCleanup was called
    std::atomic<bool> cleanup_called{false};   // later calls return at once
    std::atomic<bool> shutdown_ran{false};     // ShutdownEngine runs once only
    std::atomic<bool> shutdown_completed{false};
    std::atomic<int> start_result{0};
    std::atomic<platform::runtime::ThreadId> resolving_thread{0};
    bool capture_runs = false;  // start-up thread only

    // Threads the shutdown waits for, in start order; the web RPC server thread apart; the
    // analysis threads end on the stop event (after the rest of the block each holds) and are
    // waited for before the database closes.
    std::mutex threads_lock;
    platform::runtime::Thread startup_thread;
    std::vector<platform::runtime::Thread> slots;
    platform::runtime::Thread lpc_thread;
    std::vector<platform::runtime::Thread> analysis_threads;
};

// The one run of this load of the library. Never destroyed: threads abandoned at a shutdown may
// still test its stop event.
EngineRun& Run();

// On the start-up thread.
void StartDBThreads();
void InitializeEngine();
int ResolvePackets();
void ShutdownEngine();

constexpr uint32_t kSlotThreadsWaitMs = 15000;
constexpr uint32_t kLpcThreadWaitMs = 5000;
constexpr uint32_t kRemainingThreadsWaitMs = 5000;
constexpr int kMinimumTableSlots = 6666;

}  // namespace engine
