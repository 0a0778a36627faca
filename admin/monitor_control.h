#pragma once
// Control of the monitor from the administration program: the service "Vtldbase" through the
// service manager, or, on a stand-alone installation, the console program `vtl`, which runs the
// monitoring engine in its own process.
//
// The service operations tell the user in a message box (OK only, under the program's title)
// how they ended; failures also go to the program's log. A start failure is shown and then logged,
// a stop failure logged and then shown, and a broken pipe (109) is only shown on a start and only
// logged on a stop. The status is polled every kPollPauseMs while the service is pending, at most
// kStopWindowMs, on the runtime clock in force; a service still pending then gives a message of
// its own.
//
// Stand-alone, the console is found by its main window's class through the single-instance
// socket of the ui layer; the start runs `vtl` from beside the running program (never from the
// program directory, which holds data only), and the stop asks the console to close and waits
// for its end.

#include <cstdint>
#include <string>

#include "admin/admin_setup.h"
#include "restart/monitor_service/monitor_service.h"

namespace admin {

using restart::MonitorService;
using restart::ScmMonitorService;
using restart::QueryMonitorServiceState;
using restart::kPollPauseMs;
using restart::kStopWindowMs;

// The class of the console's main window, registered while the console runs.
inline constexpr char kConsoleWindowClass[] = "zelt_vantrel_vtlmain";

// The error numbers the operations single out.
inline constexpr uint32_t kErrorBrokenPipe = 109;

// String `message_id` with its "%s" filled by the reason of `error`: for a service-specific
// error (1066) the text of the service's own code, else the system's text; an error without a
// text is named by its number.
std::string FormatServiceError(uint32_t message_id, uint32_t error, uint32_t service_specific_code);
// Shows that text in a message box with only an OK button.
void ShowServiceError(uint32_t message_id, uint32_t error, uint32_t service_specific_code);

// Starts the service and waits while it is start pending; shows how it ended.
void StartMonitorService(MonitorService& service);
// Sends the stop control and waits while the service is stop pending; shows how it ended.
void StopMonitorService(MonitorService& service);

class MonitorControl {
public:
    MonitorControl(const AdminSetup& setup, MonitorService& service);

    // The service's state; 0 when it cannot be asked.
    uint32_t ServiceState();

    // Service mode: starts a stopped service. Stand-alone: starts the console unless it runs.
    void StartMonitor();
    // Service mode: stops the service. Stand-alone: closes a running console and waits for it.
    void StopMonitor();

    // The console program a stand-alone start runs: `vtl` beside the running program unless set.
    void SetConsoleProgram(std::string path) { console_program_ = std::move(path); }
    // How long a stand-alone stop waits for the console's end (kStopWindowMs unless set).
    void SetConsoleWaitMs(int ms) { console_wait_ms_ = ms; }

private:
    const AdminSetup& setup_;
    MonitorService& service_;
    std::string console_program_;
    int console_wait_ms_ = static_cast<int>(kStopWindowMs);
};

}  // namespace admin
