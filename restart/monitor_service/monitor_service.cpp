#include "restart/monitor_service/monitor_service.h"

#include "platform/fs/error.h"
#include "platform/log/log_file.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/waitable.h"
#include "platform/scm/service_manager.h"
#include "restart/monitor_service/restart_strings.h"
#include "service/service_host.h"

namespace restart {
namespace {

namespace scm = platform::scm;
namespace rt = platform::runtime;

int64_t Now() { return rt::CurrentClock()->Monotonic(); }

void WriteServiceLogLine(const std::string& service_log, const std::string& text) {
    platform::log::LogFile(service_log, platform::log::LineForm::kTextOnly).WriteLine(text);
}

}  // namespace

uint32_t ScmMonitorService::Open() {
    // The manager is the registry's service key: a service that is not registered cannot be
    // opened (1060).
    std::string program;
    return scm::ServiceProgram(service::kServiceName, &program);
}

uint32_t ScmMonitorService::SendStop(scm::ServiceStatus* status) {
    return scm::ControlService(service::kServiceName, scm::kControlStop, status);
}

uint32_t ScmMonitorService::Query(scm::ServiceStatus* status) {
    return scm::QueryServiceStatus(service::kServiceName, status);
}

uint32_t ScmMonitorService::Start() { return scm::StartService(service::kServiceName); }

uint32_t QueryMonitorServiceState(MonitorService& service) {
    if (service.Open() != 0) return 0;
    scm::ServiceStatus status;
    if (service.Query(&status) != 0) return 0;
    return status.current_state;
}

void StopMonitorService(MonitorService& service, int64_t deadline) {
    if (service.Open() != 0) return;
    scm::ServiceStatus status;
    if (service.SendStop(&status) != 0) return;
    while (status.current_state == scm::kServiceStopPending && Now() < deadline) {
        rt::Sleep(kPollPauseMs);
        if (service.Query(&status) != 0) return;
    }
}

bool WaitForMonitorServiceStop(MonitorService& service) {
    const int64_t deadline =
        Now() + static_cast<int64_t>(kStopWindowMs) * rt::kTicksPerMillisecond;
    for (;;) {
        if (QueryMonitorServiceState(service) == scm::kServiceStopped) return true;
        if (Now() >= deadline) return false;
        StopMonitorService(service, deadline);
        if (QueryMonitorServiceState(service) == scm::kServiceStopped) return true;
        if (Now() >= deadline) return false;
        rt::Sleep(kPollPauseMs);
    }
}

std::string ServiceFailureText(uint32_t win32_code, uint32_t service_specific_code) {
    if (win32_code != scm::kErrorServiceSpecificError) return platform::fs::ErrorText(win32_code);
    switch (service_specific_code) {
        case 1: return RestartString(kMsgInternalError);
        case 3: return RestartString(kMsgDatabaseInitFailed);
        case 4: return RestartString(kMsgRegistryError);
        case 5: return RestartString(kMsgNetworkParameters);
        default: return "Service-specific error " + std::to_string(service_specific_code) + ".";
    }
}

bool StartMonitorService(MonitorService& service, const std::string& service_log) {
    const uint32_t opened = service.Open();
    if (opened != 0) {
        WriteServiceLogLine(service_log, RestartStringWith(kMsgCannotOpenService,
                                                           platform::fs::ErrorText(opened)));
        return false;
    }
    scm::ServiceStatus status;
    uint32_t error = service.Start();
    if (error == 0) {
        error = service.Query(&status);
        while (error == 0 && status.current_state == scm::kServiceStartPending) {
            rt::Sleep(kPollPauseMs);
            error = service.Query(&status);
        }
        if (error == 0 && status.current_state == scm::kServiceRunning) return true;
    }
    const uint32_t code = error != 0 ? error : status.win32_exit_code;
    WriteServiceLogLine(service_log,
                        RestartStringWith(kMsgStartFailed,
                                          ServiceFailureText(code, status.service_specific_exit_code)));
    return false;
}

}  // namespace restart
