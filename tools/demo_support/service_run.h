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
    // A played capture whose frame count is not known ends once no block has come for this long.
    int quiet_ms = 3000;
    // With the count known, the run waits for the last frame through any stall of the driver or
    // the engine (a loaded machine can hold them up for seconds); only frames the driver keeps
    // back (longer than a capture record) never come, and end the run after this long.
    int counted_quiet_ms = 30000;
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
