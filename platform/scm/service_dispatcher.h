#pragma once
// The service side: a program that runs services hands its main thread to the dispatcher, which
// runs each service's main function on a thread of its own and delivers the controls that arrive
// on the service's control socket (and SIGTERM, as the shutdown control) to the handler the
// service registered. A service reports its status with SetServiceStatus; the dispatcher answers
// every control with the status last reported and returns once the service reports STOPPED.
//
// One service per process. Only a process that the manager started (StartService) runs under
// the dispatcher; any other gets error 1063 at once.

#include <cstdint>

#include "platform/scm/service_status.h"

namespace platform::scm {

using ServiceMainFunction = void (*)(std::uint32_t argc, char** argv);
using HandlerFunction = void (*)(std::uint32_t control);

struct ServiceTableEntry {
    const char* name;
    ServiceMainFunction main;
};

// 0 when the status handle is not valid.
using StatusHandle = std::uintptr_t;

// The table ends with an entry whose name is null. Blocks until the service has reported
// STOPPED, then returns true; false with the error in *error (1063 outside the manager, 1060
// when the table does not hold the service the manager started, else the system's error).
// SIGTERM is blocked in the calling thread and every thread started after it, and counts as the
// shutdown control (5), delivered to the handler even though only stop is accepted.
bool StartServiceCtrlDispatcher(const ServiceTableEntry* table, std::uint32_t* error);

// Registers the control handler of the service `name` of this process; 0 (with 1060 or 1063 in
// *error) when the dispatcher does not run it. The handler runs on the dispatcher's thread.
StatusHandle RegisterServiceCtrlHandler(const char* name, HandlerFunction handler,
                                        std::uint32_t* error);

// Records `status` as the service's last status, for status queries; STOPPED ends the
// dispatcher. False (with the error in *error, when given) when the handle is not valid or the
// status cannot be recorded.
bool SetServiceStatus(StatusHandle handle, const ServiceStatus& status,
                      std::uint32_t* error = nullptr);

}  // namespace platform::scm
