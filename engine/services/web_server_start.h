#pragma once
// The web server `vtlweb` that serves browsers the web reports: with [VTLDATA] RunApache set, the
// RPC server's start runs it before listening, unless the process recorded in ApacheID still
// runs. It runs detached in its own session, in the registry's ApachePath. The program is found
// beside the running program, never in a data directory.
//
// The engine stops the server it started when it stops itself: a server left behind would answer
// browsers with nothing but "not running" pages, and would hold its port against the next start.
// A server it found running (started by an earlier run that ended without stopping it) is left
// alone.
//
// ShowApache (a console window for the server) has no counterpart here: it is read and not used.

#include <sys/types.h>

#include <cstdint>

#include "platform/runtime/waitable.h"

namespace engine {

inline constexpr char kWebServerProgram[] = "vtlweb";

// Whether `pid` is a running vtlweb: a process id that another program now uses does not count.
bool IsWebServerRunning(std::uint32_t pid);

// Starts the web server as the settings ask; the DelayApache wait ends early when `stop` is set,
// and then nothing starts. True when a server was started.
bool StartWebServer(platform::runtime::Waitable& stop);

// Ends the server that StartWebServer started, when it still runs: SIGTERM lets it finish the
// requests in progress; one still running after kWebServerStopWaitMs is killed. ApacheID is set
// back to 0 when it still names that server. Called once `stop` of the start is set, so no start
// can follow it.
inline constexpr int kWebServerStopWaitMs = 10000;
void StopStartedWebServer();

// Forgets the server started so far, as the RPC server's start does: what an earlier run started
// and did not stop is one found running from then on.
void ForgetStartedWebServer();

}  // namespace engine
