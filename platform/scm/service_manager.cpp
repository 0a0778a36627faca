#include "platform/scm/service_manager.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/fs/file_system.h"
#include "platform/fs/machine_root.h"
#include "platform/process/detached_start.h"
#include "platform/registry/registry.h"
#include "platform/scm/control_exchange.h"
#include "platform/scm/service_endpoints.h"
#include "platform/scm/status_file.h"

namespace platform::scm {
namespace {

bool ProcessAlive(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

ServiceStatus StoppedStatus(std::uint32_t win32_exit_code) {
    ServiceStatus s;
    s.current_state = kServiceStopped;
    s.win32_exit_code = win32_exit_code;
    return s;
}

}  // namespace

std::uint32_t CreateService(std::string_view name, std::string_view program) {
    if (!IsValidServiceName(name)) return kErrorInvalidName;
    if (program.empty() || program.front() != '/') return kErrorInvalidParameter;
    registry::Key existing;
    if (registry::Key::Open(ServiceKeyPath(name), &existing) == fs::Error::kSuccess) {
        return kErrorServiceExists;
    }
    registry::Key key;
    fs::Error e = registry::Key::Create(ServiceKeyPath(name), &key);
    if (e == fs::Error::kSuccess) e = key.SetString(kImagePathValue, program);
    return fs::ErrorCode(e);
}

std::uint32_t DeleteService(std::string_view name) {
    if (!IsValidServiceName(name)) return kErrorInvalidName;
    const fs::Error e = registry::Key::Delete(ServiceKeyPath(name));
    if (e == fs::Error::kFileNotFound) return kErrorServiceDoesNotExist;
    return fs::ErrorCode(e);
}

std::uint32_t ServiceProgram(std::string_view name, std::string* program) {
    if (!IsValidServiceName(name)) return kErrorInvalidName;
    registry::Key key;
    if (registry::Key::Open(ServiceKeyPath(name), &key) != fs::Error::kSuccess) {
        return kErrorServiceDoesNotExist;
    }
    const std::optional<std::string> path = key.GetString(kImagePathValue);
    if (!path || path->empty()) return kErrorServiceDoesNotExist;
    *program = *path;
    return kErrorSuccess;
}

std::uint32_t StartService(std::string_view name) {
    std::string program;
    if (const std::uint32_t e = ServiceProgram(name, &program); e != kErrorSuccess) return e;
    ServiceStatus current;
    if (const std::uint32_t e = QueryServiceStatus(name, &current); e != kErrorSuccess) return e;
    if (current.current_state != kServiceStopped) return kErrorServiceAlreadyRunning;

    fs::MakeRunDir();
    ServiceStatus pending;
    pending.current_state = kServiceStartPending;
    if (const fs::Error e = WriteStatusFile(name, {pending, 0}); e != fs::Error::kSuccess) {
        return fs::ErrorCode(e);
    }
    process::DetachedStart options;
    options.directory = "/";
    options.environment.push_back(std::string(kServiceNameVariable) + "=" + std::string(name));
    pid_t pid = 0;
    const int err = process::StartDetached(program, {}, options, &pid);
    if (err != 0) {
        const auto code = static_cast<std::uint32_t>(process::WindowsErrorOfStart(err));
        WriteStatusFile(name, {StoppedStatus(code), 0});
        return code;
    }
    SetStatusFilePid(name, pid);
    return kErrorSuccess;
}

std::uint32_t ControlService(std::string_view name, std::uint32_t control, ServiceStatus* status) {
    std::string program;
    if (const std::uint32_t e = ServiceProgram(name, &program); e != kErrorSuccess) return e;
    std::uint32_t error = kErrorSuccess;
    if (!ExchangeControl(ControlSocketPath(name), control, &error, status)) {
        QueryServiceStatus(name, status);
        return kErrorServiceNotActive;
    }
    return error;
}

std::uint32_t QueryServiceStatus(std::string_view name, ServiceStatus* status) {
    std::string program;
    if (const std::uint32_t e = ServiceProgram(name, &program); e != kErrorSuccess) return e;
    std::uint32_t error = kErrorSuccess;
    if (ExchangeControl(ControlSocketPath(name), kControlInterrogate, &error, status) &&
        error == kErrorSuccess) {
        return kErrorSuccess;
    }
    StatusFileRecord record;
    const fs::Error read = ReadStatusFile(name, &record);
    if (read == fs::Error::kFileNotFound) {
        *status = StoppedStatus(0);
        return kErrorSuccess;
    }
    if (read != fs::Error::kSuccess) return fs::ErrorCode(read);
    if (record.status.current_state == kServiceStopped) {
        *status = record.status;
    } else if (record.pid == 0 || ProcessAlive(record.pid)) {
        // Starting, or between its last report and its control socket's removal.
        *status = record.status;
    } else {
        *status = StoppedStatus(kErrorProcessAborted);
    }
    return kErrorSuccess;
}

std::uint32_t WaitForServiceState(std::string_view name, std::uint32_t state, int timeout_ms,
                                  ServiceStatus* status) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const std::uint32_t e = QueryServiceStatus(name, status);
        if (e != kErrorSuccess) return e;
        if (status->current_state == state) return kErrorSuccess;
        if (std::chrono::steady_clock::now() >= deadline) return kErrorServiceRequestTimeout;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::uint32_t StopService(std::string_view name, ServiceStatus* status, int timeout_ms) {
    const std::uint32_t e = ControlService(name, kControlStop, status);
    if (e != kErrorSuccess) return e;
    return WaitForServiceState(name, kServiceStopped, timeout_ms, status);
}

}  // namespace platform::scm
