#pragma once
// One run of the demo's machine: the driver host "vtlsrv" and the engine's service "Vtldbase"
// started through the service manager, the engine followed through its recording until it has
// taken the whole capture (or, live, until the demo is interrupted), then both stopped, the
// engine first so that its close writes the last statistics slice and the pending sessions.

#include <cstdint>
#include <string>

namespace demo {

struct RunOptions {
    // Frames the played file holds: the run ends when the engine has taken them all. 0: unknown.
    std::uint64_t expected_frames = 0;
    // Live: run until SIGINT or SIGTERM.
    bool live = false;
    // A played capture ends once no block has come for this long (frames the driver keeps back
    // never come).
    int quiet_ms = 3000;
    // How long to wait for the first block before giving up.
    int first_block_ms = 60000;
};

struct RunResult {
    bool ok = false;
    std::string error;
    std::uint64_t blocks = 0;
    std::uint64_t frames = 0;
    double seconds = 0;  // from the first block seen to the last
};

RunResult RunMachine(const RunOptions& options);

// Stops the engine's service and then the driver host, where they run; false when one would not.
bool StopMachine();

}  // namespace demo
