#pragma once
// The manager side: registering a service with its program in the machine root's registry,
// starting it as a detached process in its own session (so a program that stops and restarts the
// service is not stopped with it), sending it controls and reading its status. Results are the
// manager's error numbers (service_status.h); 0 is success.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scm/service_status.h"

namespace platform::scm {

// A stop may take the engine's whole shutdown (15 s for its threads, 5 s more for the rest):
// the default bound of a wait for STOPPED allows for it.
inline constexpr int kStopWaitMs = 30000;

// Registers `name` with the absolute path of its program (1073 when it is registered already).
std::uint32_t CreateService(std::string_view name, std::string_view program);
std::uint32_t DeleteService(std::string_view name);
// The program of a registered service; 1060 when there is none.
std::uint32_t ServiceProgram(std::string_view name, std::string* program);

// Starts the service's program without arguments, in its own session with no descriptor
// inherited, the caller's environment and "/" as its directory; returns once the program runs
// (1056 when it runs already; the start's error, 2 for a missing program).
std::uint32_t StartService(std::string_view name);

// Sends `control` and returns the status the service holds after its handler ran (1062 when it
// does not run, 1052 for a control it does not accept). Interrogate (4) reads the last status.
std::uint32_t ControlService(std::string_view name, std::uint32_t control, ServiceStatus* status);

// The last status the service reported; STOPPED when it does not run (with the exit codes it
// reported last, or 1067 when its process ended without reporting STOPPED); START_PENDING while
// its program starts.
std::uint32_t QueryServiceStatus(std::string_view name, ServiceStatus* status);

// Polls the status until it is `state` or `timeout_ms` has passed (1053).
std::uint32_t WaitForServiceState(std::string_view name, std::uint32_t state, int timeout_ms,
                                  ServiceStatus* status);

// Stop control, then a wait for STOPPED of at most timeout_ms.
std::uint32_t StopService(std::string_view name, ServiceStatus* status,
                          int timeout_ms = kStopWaitMs);

}  // namespace platform::scm
