#include "admin/monitor_control.h"

#include <cerrno>

#include "admin/admin_strings.h"
#include "dblib/host_log.h"
#include "platform/fs/error.h"
#include "platform/process/detached_start.h"
#include "platform/process/program_lookup.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/waitable.h"
#include "platform/scm/service_status.h"
#include "platform/ui/wx/message_box.h"
#include "platform/ui/wx/single_instance.h"

namespace admin {
namespace {

namespace rt = platform::runtime;
namespace scm = platform::scm;

// The line of the source unit "service" that logs a close request the console did not take.
constexpr int kConsoleCloseLine = 180;

void ShowMessage(const std::string& text) {
    platform::ui::MessageBox(text, LoadAdminString(kIdsProgramTitle), platform::ui::MB_OK);
}

int64_t ClockNow() { return rt::CurrentClock()->Monotonic(); }

int64_t DeadlineAfter(uint32_t ms) { return ClockNow() + static_cast<int64_t>(ms) * rt::kTicksPerMillisecond; }

std::string Seconds(uint32_t ms) { return std::to_string(ms / 1000); }

// Polls the status while the service stays in `pending`, pausing kPollPauseMs between queries,
// until kStopWindowMs have passed. The query's error, or 0 with the status reached in *status;
// *timed_out when it was still pending at the bound.
uint32_t PollWhilePending(MonitorService& service, uint32_t pending, scm::ServiceStatus* status,
                          bool* timed_out) {
    const int64_t deadline = DeadlineAfter(kStopWindowMs);
    *timed_out = false;
    while (status->current_state == pending) {
        if (ClockNow() >= deadline) {
            *timed_out = true;
            return 0;
        }
        rt::Sleep(kPollPauseMs);
        if (const uint32_t error = service.Query(status); error != 0) return error;
    }
    return 0;
}

}  // namespace

std::string FormatServiceError(uint32_t message_id, uint32_t error, uint32_t service_specific_code) {
    std::string reason = restart::ServiceFailureText(error, service_specific_code);
    if (reason.empty()) reason = AdminStringWith(kIdsErrorNumber, {std::to_string(error)});
    return AdminStringWith(message_id, {reason});
}

void ShowServiceError(uint32_t message_id, uint32_t error, uint32_t service_specific_code) {
    ShowMessage(FormatServiceError(message_id, error, service_specific_code));
}

void StartMonitorService(MonitorService& service) {
    if (const uint32_t opened = service.Open(); opened != 0) {
        ShowServiceError(kIdsCannotOpenService, opened, 0);
        dblib::WriteLog(FormatServiceError(kIdsCannotOpenService, opened, 0));
        return;
    }
    scm::ServiceStatus status;
    uint32_t error = service.Start();
    if (error == 0) {
        error = service.Query(&status);
        bool timed_out = false;
        if (error == 0) error = PollWhilePending(service, scm::kServiceStartPending, &status, &timed_out);
        if (timed_out) {
            const std::string text = AdminStringWith(kIdsStartTimedOut, {Seconds(kStopWindowMs)});
            ShowMessage(text);
            dblib::WriteLog(text);
            return;
        }
        if (error == 0 && status.current_state != scm::kServiceRunning) error = status.win32_exit_code;
    }
    if (error == 0) {
        ShowMessage(LoadAdminString(kIdsServiceStarted));
        return;
    }
    const std::string text = FormatServiceError(kIdsStartFailed, error, status.service_specific_exit_code);
    ShowMessage(text);
    if (error != kErrorBrokenPipe) dblib::WriteLog(text);
}

void StopMonitorService(MonitorService& service) {
    if (const uint32_t opened = service.Open(); opened != 0) {
        ShowServiceError(kIdsCannotOpenService, opened, 0);
        dblib::WriteLog(FormatServiceError(kIdsCannotOpenService, opened, 0));
        return;
    }
    scm::ServiceStatus status;
    uint32_t error = service.SendStop(&status);
    if (error == 0) {
        bool timed_out = false;
        error = PollWhilePending(service, scm::kServiceStopPending, &status, &timed_out);
        if (timed_out) {
            const std::string text = AdminStringWith(kIdsStopTimedOut, {Seconds(kStopWindowMs)});
            dblib::WriteLog(text);
            ShowMessage(text);
            return;
        }
        if (error == 0 && status.current_state != scm::kServiceStopped) error = status.win32_exit_code;
    }
    if (error == 0) {
        ShowMessage(LoadAdminString(kIdsServiceStopped));
        return;
    }
    const std::string text = FormatServiceError(kIdsStopFailed, error, status.service_specific_exit_code);
    dblib::WriteLog(text);
    if (error != kErrorBrokenPipe) ShowMessage(text);
}

MonitorControl::MonitorControl(const AdminSetup& setup, MonitorService& service)
    : setup_(setup), service_(service) {}

uint32_t MonitorControl::ServiceState() { return QueryMonitorServiceState(service_); }

void MonitorControl::StartMonitor() {
    if (!setup_.StandAlone()) {
        if (ServiceState() == scm::kServiceStopped) admin::StartMonitorService(service_);
        return;
    }
    platform::ui::InstanceClient console;
    if (console.Find(kConsoleWindowClass)) return;
    const std::string program =
        console_program_.empty() ? platform::process::FindBesideRunningProgram("vtl") : console_program_;
    platform::process::DetachedStart options;
    options.directory = setup_.program_directory;
    // The console reports its own failures; whether it started is not looked at.
    platform::process::StartDetached(program, {}, options);
}

void MonitorControl::StopMonitor() {
    if (!setup_.StandAlone()) {
        admin::StopMonitorService(service_);
        return;
    }
    platform::ui::InstanceClient console;
    if (!console.Find(kConsoleWindowClass)) return;
    errno = 0;
    if (!console.AskToClose()) {
        // The console could not be asked (it went meanwhile, or does not answer): nothing to wait
        // for.
        dblib::LogSystemError("service", kConsoleCloseLine,
                              static_cast<uint32_t>(platform::fs::ErrorFromErrno(errno)));
        return;
    }
    if (console.WaitForEnd(console_wait_ms_)) return;
    const std::string text =
        AdminStringWith(kIdsConsoleDidNotExit, {Seconds(static_cast<uint32_t>(console_wait_ms_))});
    dblib::WriteLog(text);
    ShowMessage(text);
}

}  // namespace admin
