#pragma once
// The monitor service "Vtldbase" as the restart program controls it: stopped before the reset
// and started again after it. The service manager is reached through `MonitorService`, whose
// real form is the scm layer and whose test form is a fake; every pause and time limit runs on
// the runtime's clock in force.
//
// Failures to start go to the service host's log VTLDATA.log in the current directory, one line
// without time each.

#include <cstdint>
#include <string>

#include "platform/scm/service_status.h"

namespace restart {

// The service host's log, relative to the current directory (the program directory).
inline constexpr char kServiceLogFile[] = ".\\VTLDATA.log";

// The pause between status queries while the service is stop or start pending, and between
// stop attempts while the service does not stop.
inline constexpr uint32_t kPollPauseMs = 250;
// How long the restart program tries to stop the service.
inline constexpr uint32_t kStopWindowMs = 30000;

class MonitorService {
public:
    virtual ~MonitorService() = default;
    // Opens the service manager and the service: 0, or the system's error number.
    virtual uint32_t Open() = 0;
    // Sends the stop control: 0 when it was accepted, with the status it left in *status.
    virtual uint32_t SendStop(platform::scm::ServiceStatus* status) = 0;
    virtual uint32_t Query(platform::scm::ServiceStatus* status) = 0;
    // Asks the manager to start the service: 0, or the error of the request.
    virtual uint32_t Start() = 0;
};

// The service "Vtldbase" of the scm layer.
class ScmMonitorService final : public MonitorService {
public:
    uint32_t Open() override;
    uint32_t SendStop(platform::scm::ServiceStatus* status) override;
    uint32_t Query(platform::scm::ServiceStatus* status) override;
    uint32_t Start() override;
};

// The service's current state; 0 when it cannot be opened or queried.
uint32_t QueryMonitorServiceState(MonitorService& service);

// Sends the stop control and, when it was accepted, waits while the service reports stop
// pending, but not past `deadline` (a Monotonic() value of the clock in force). Failures are
// not reported.
void StopMonitorService(MonitorService& service, int64_t deadline);

// Tries for kStopWindowMs to have the service stopped; true once it reports stopped.
bool WaitForMonitorServiceStop(MonitorService& service);

// Starts the service and waits while it reports start pending; true when it runs then. A
// failure writes a line to `service_log`: the manager or service that cannot be opened as
// row 200, a service that does not run as row 206 with the text of its exit code (or of the
// start request's error).
bool StartMonitorService(MonitorService& service, const std::string& service_log = kServiceLogFile);

// The text a Win32 exit code gives in row 206: the system's text, or for a service-specific
// error (1066) the row its service-specific code selects.
std::string ServiceFailureText(uint32_t win32_code, uint32_t service_specific_code);

}  // namespace restart
