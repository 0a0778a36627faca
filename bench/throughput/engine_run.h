#pragma once
// One run of the whole monitor on a capture: vtlsrv plays it unpaced as its offline adapter, and
// the engine, started as its host starts it in a process of its own (this program run again with
// --engine-child), reads and decodes it from the capture device until it has counted the
// sentinels. Both run detached from this process's memory, so their peak memory (VmHWM) is
// theirs alone: vtlsrv's is read from /proc while it still runs, the engine's by its own process
// once the engine has stopped (the stop writes the last statistics slice), so that a capture
// played in seconds is held to the same work as a long one.
//
// Each run gets a fresh machine root (registry, run/, program directory with a new database), so
// no run finds the identities an earlier one stored.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace bench {

struct EngineRun {
    double seconds = 0;                 // from the engine's start until it counted the sentinels
    std::uint64_t engine_peak_kb = 0;   // VmHWM of the engine's process, its stop included
    std::uint64_t vtlsrv_peak_kb = 0;   // VmHWM of vtlsrv
    double engine_cpu_seconds = 0;      // processor time of the engine's process (all its threads)
    double vtlsrv_cpu_seconds = 0;      // and of vtlsrv's
};

// `multi_cpu`: the MultiCPU value of the driver and the engine (1: one analysis thread, 2: two).
std::optional<EngineRun> RunEngine(const std::filesystem::path& root, const std::filesystem::path& capture,
                                   int multi_cpu);

// The engine's process: `argv` after "--engine-child" names the file the result goes to. Starts
// the engine, waits for the sentinels, writes the seconds, then waits for SIGTERM, stops the
// engine and writes its peak memory (to the same name with ".peak" added). The process's exit code.
int EngineChildMain(int argc, char** argv);

}  // namespace bench
