#pragma once
// Runs of the demo's machine: the driver host "vtlsrv" and the engine's service "Vtldbase"
// started through the service manager, the engine followed through its recording, and both
// stopped again, the engine first so that its close writes the last statistics slice and the
// pending sessions (and ends the web server it started).
//
// A MachineRun is the machine while one caller runs it:
//
//   demo::MachineRun run(options);
//   if (!run.Start()) ... run.error()                // the engine serves consoles now
//   run.TakeCapture();                               // a played file taken whole
//   ... the machine keeps running: serve it, start a console on it ...
//   run.RunUntilInterrupted();                       // or wait for something of the caller's
//   run.Stop();                                      // also done by the destructor
//
// From the construction on, SIGINT and SIGTERM only set a flag (Interrupted()) that the waits
// here end on; the caller's own waits can watch it too.

#include <cstdint>
#include <string>

#include "tools/demo_support/block_recording.h"

namespace demo {

// The engine's console port, fixed by the console protocol.
inline constexpr std::uint16_t kConsolePort = 16233;

struct RunOptions {
    // Frames the played file holds: the capture is taken when the engine has taken them all.
    // 0: unknown.
    std::uint64_t expected_frames = 0;
    // Live: TakeCapture runs until SIGINT or SIGTERM.
    bool live = false;
    // A played capture whose frame count is not known ends once no block has come for this long.
    int quiet_ms = 3000;
    // With the count known, the run waits for the last frame through any stall of the driver or
    // the engine (a loaded machine can hold them up for seconds); only frames the driver keeps
    // back (longer than a capture record) never come, and end the run after this long.
    int counted_quiet_ms = 30000;
    // How long to wait for the first block before giving up.
    int first_block_ms = 60000;
    // How long the engine may take from its start to its console listener.
    int console_wait_ms = 30000;
};

struct RunResult {
    bool ok = false;
    std::string error;
    std::uint64_t blocks = 0;
    std::uint64_t frames = 0;
    double seconds = 0;  // from the first block seen to the last
};

class MachineRun {
public:
    explicit MachineRun(RunOptions options);
    ~MachineRun();
    MachineRun(const MachineRun&) = delete;
    MachineRun& operator=(const MachineRun&) = delete;

    // Starts vtlsrv and then Vtldbase and waits until the engine listens on the console port.
    // False with error() when the port is held by another program before the start (nothing is
    // started then), a service does not start, or the engine logs that it could not take the
    // port (both are stopped again then).
    bool Start();

    // Follows the engine through its recording until it has taken the played capture (or, live,
    // until SIGINT or SIGTERM); false with error() when no block came or the engine stopped.
    bool TakeCapture();

    // Keeps the machine running, following the recording, until SIGINT or SIGTERM: true; false
    // with error() when the engine's service stops by itself first.
    bool RunUntilInterrupted();

    // Stops the engine's service and then the driver host where they run; false with error()
    // when one would not stop.
    bool Stop();

    // Whether SIGINT or SIGTERM came since the construction.
    static bool Interrupted();

    // The services stay as they are when this object goes (a caller that only starts them).
    void LeaveRunning() { running_ = false; }

    bool running() const { return running_; }
    const std::string& error() const { return result_.error; }
    // What the engine has taken so far; ok once every step so far succeeded.
    RunResult result();

private:
    // Reads what the recording gained; false with the error set when it is not a recording.
    bool Follow();
    bool EngineStopped();

    RunOptions options_;
    RecordingReader recording_;
    RunResult result_;
    bool running_ = false;
    bool any_block_ = false;
    std::uint64_t seen_frames_ = 0;
    std::int64_t first_block_ns_ = 0;
    std::int64_t last_block_ns_ = 0;
};

// The demo's plain run: Start, TakeCapture and Stop.
RunResult RunMachine(const RunOptions& options);

// Stops the engine's service and then the driver host, where they run; false when one would not.
bool StopMachine();

// Whether a program could listen on `port` of every address now (the engine's own listener
// takes it with SO_REUSEADDR, as this test does).
bool PortFree(std::uint16_t port);

// Whether a socket of this network namespace listens on `port`, read from the kernel's table of
// TCP sockets, so that the check makes no connection.
bool PortListening(std::uint16_t port);

}  // namespace demo
