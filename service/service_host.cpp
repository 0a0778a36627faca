#include "service/service_host.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "service/restart_program.h"

namespace service {
namespace {

using platform::scm::ServiceStatus;

struct HostState {
    HostHooks hooks;
    // The record and its reports: ServiceMain's RUNNING and the stop sequence's reports may
    // meet when the engine reports a fatal error during its start.
    std::mutex status_lock;
    ServiceStatus status;
    platform::scm::StatusHandle handle = 0;

    // The stop sequence runs once per process; the first of a control and a fatal notice takes it.
    std::atomic<bool> stop_claimed{false};

    // VtlServInit's return, awaited by the stop sequence.
    std::mutex init_lock;
    std::condition_variable init_returned_cv;
    bool init_returned = false;
    std::int32_t init_result = 0;
};

// Never destroyed: the host's threads may still be ending when the process exits.
HostState& State() {
    static HostState* const state = new HostState;
    return *state;
}

ServiceStatus InitialStatus() {
    ServiceStatus s;
    s.service_type = platform::scm::kServiceOwnProcess;
    s.current_state = platform::scm::kServiceStartPending;
    s.controls_accepted = platform::scm::kAcceptStop;
    return s;
}

bool ReportStatus(const ServiceStatus& status, std::uint32_t* error) {
    HostState& s = State();
    if (s.hooks.report) {
        *error = 0;
        return s.hooks.report(status);
    }
    return platform::scm::SetServiceStatus(s.handle, status, error);
}

bool ReportState(std::uint32_t state) {
    HostState& s = State();
    std::lock_guard<std::mutex> guard(s.status_lock);
    s.status.current_state = state;
    s.status.check_point = 0;
    s.status.wait_hint = 0;
    std::uint32_t error = 0;
    return ReportStatus(s.status, &error);
}

void EndProcess(int exit_status) {
    HostState& s = State();
    if (s.hooks.end_process) {
        s.hooks.end_process(exit_status);
        return;
    }
    _exit(exit_status);
}

// Steps 2-4 of the stop, after STOP_PENDING was reported: on the host's stop thread.
void FinishStop() {
    HostState& s = State();
    std::int32_t init_result;
    {
        // QsnVtlDataCleanup must not overtake the start; a start that failed has cleaned up.
        std::unique_lock<std::mutex> guard(s.init_lock);
        s.init_returned_cv.wait(guard, [&s] { return s.init_returned; });
        init_result = s.init_result;
    }
    if (init_result != 0 && s.hooks.cleanup != nullptr) s.hooks.cleanup();
    ReportState(platform::scm::kServiceStopped);
    EndProcess(0);
}

// Claims the stop sequence and starts it; a later caller is ignored. Returns at once: the
// caller may be an engine thread that QsnVtlDataCleanup waits for.
void BeginStop(std::uint32_t win32_exit_code, std::uint32_t specific_exit_code) {
    HostState& s = State();
    if (s.stop_claimed.exchange(true)) return;
    {
        std::lock_guard<std::mutex> guard(s.status_lock);
        s.status.win32_exit_code = win32_exit_code;
        s.status.service_specific_exit_code = specific_exit_code;
    }
    ReportState(platform::scm::kServiceStopPending);
    try {
        std::thread(FinishStop).detach();
    } catch (const std::system_error&) {
        // No thread to hand it to: nothing else will stop the engine, so stop it here.
        FinishStop();
    }
}

}  // namespace

void InstallHostHooks(HostHooks hooks) {
    HostState& s = State();
    s.hooks = std::move(hooks);
    s.status = InitialStatus();
    s.handle = 0;
    s.stop_claimed = false;
    std::lock_guard<std::mutex> guard(s.init_lock);
    s.init_returned = false;
    s.init_result = 0;
}

int RunServiceProgram() {
    const platform::scm::ServiceTableEntry table[] = {{kServiceName, &ServiceMain},
                                                      {nullptr, nullptr}};
    std::uint32_t error = 0;
    if (!platform::scm::StartServiceCtrlDispatcher(table, &error)) {
        LogServiceError(" [VtlData] StartServiceCtrlDispatcher error = %d\n",
                        static_cast<std::int32_t>(error));
    }
    return 0;
}

void ServiceMain(std::uint32_t, char**) {
    HostState& s = State();
    {
        std::lock_guard<std::mutex> guard(s.status_lock);
        s.status = InitialStatus();
    }
    if (!s.hooks.report) {
        std::uint32_t error = 0;
        s.handle = platform::scm::RegisterServiceCtrlHandler(kServiceName, &ServiceCtrlHandler, &error);
        if (s.handle == 0) {
            LogServiceError(" [VtlData] RegisterServiceCtrlHandler failed %d\n",
                            static_cast<std::int32_t>(error));
            return;
        }
    }
    try {
        std::thread(EngineThread, &OnEngineNotify).detach();
    } catch (const std::system_error& e) {
        std::lock_guard<std::mutex> guard(s.status_lock);
        s.status.current_state = platform::scm::kServiceStopped;
        s.status.win32_exit_code = static_cast<std::uint32_t>(e.code().value());
        std::uint32_t error = 0;
        ReportStatus(s.status, &error);
        return;
    }
    // RUNNING before the engine has finished its start: clients retry meanwhile. A stop that
    // began meanwhile (a fatal notice from the start) has reported already and keeps its state.
    std::uint32_t error = 0;
    bool reported = true;
    {
        std::lock_guard<std::mutex> guard(s.status_lock);
        if (!s.stop_claimed) {
            s.status.current_state = platform::scm::kServiceRunning;
            reported = ReportStatus(s.status, &error);
        }
    }
    if (!reported) {
        LogServiceError(" [VtlData] SetServiceStatus error %ld\n", static_cast<std::int32_t>(error));
    }
}

void ServiceCtrlHandler(std::uint32_t control) {
    if (control == platform::scm::kControlStop || control == platform::scm::kControlShutdown) {
        BeginStop(0, 0);
    }
}

std::int32_t EngineThread(StatusCallback callback) {
    HostState& s = State();
    const std::int32_t result = s.hooks.init != nullptr ? s.hooks.init(callback) : 0;
    {
        std::lock_guard<std::mutex> guard(s.init_lock);
        s.init_returned = true;
        s.init_result = result;
        // Under the lock: the stop thread may end the process as soon as it wakes.
        s.init_returned_cv.notify_all();
    }
    return result;
}

std::int32_t OnEngineNotify(const char* text, std::int32_t type) {
    if (type == NotifyResetDue) {
        // The text names the program directory, which holds data only: the restart program is
        // the one installed beside this program, and the text is neither used nor logged.
        const int error = StartRestartProgram();
        if (error != 0) {
            char line[64];
            std::snprintf(line, sizeof line, "Error %d launching vrrestart", error);
            WriteServiceLog(line, kLogFileName);
        }
        return 0;
    }
    WriteServiceLog(text, kLogFileName);
    if (type == NotifyFatal) {
        BeginStop(platform::scm::kErrorServiceSpecificError, 1);
    }
    return 0;
}

platform::scm::ServiceStatus CurrentServiceStatus() {
    HostState& s = State();
    std::lock_guard<std::mutex> guard(s.status_lock);
    return s.status;
}

}  // namespace service
