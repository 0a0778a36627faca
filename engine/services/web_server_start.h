#pragma once
// The web server `vtlweb` that serves browsers the web reports: with [VTLDATA] RunApache set, the
// RPC server's start runs it before listening, unless the process recorded in ApacheID still
// runs. It runs detached in its own session, in the registry's ApachePath, and outlives the
// engine; the engine never stops it. The program is found beside the running program, never in
// a data directory.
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

}  // namespace engine
