#include "diag/capture_driver_access.h"

#include <chrono>
#include <thread>

#include "include/capture/transport_status.h"
#include "platform/fs/error.h"
#include "platform/net/interfaces.h"
#include "platform/process/program_lookup.h"
#include "platform/registry/registry.h"
#include "platform/runtime/machine_family.h"
#include "platform/scm/service_manager.h"

namespace diag {
namespace {

namespace fs = platform::fs;
namespace scm = platform::scm;

// The error number of a device open that failed: what opening an unshared device held elsewhere,
// or a device that is not there, gives on the other platform.
std::uint32_t DeviceOpenError(capture::DeviceStatus status, int system_error) {
    if (status == capture::kStatusDeviceBusy) return fs::ErrorCode(fs::Error::kSharingViolation);
    if (system_error != 0) return static_cast<std::uint32_t>(fs::ErrorFromErrno(system_error));
    if (status == capture::kStatusObjectNameNotFound) return fs::ErrorCode(fs::Error::kFileNotFound);
    return fs::ErrorCode(fs::Error::kGenFailure);
}

// The system's text of a failed read.
std::string ReadFailureText(capture::DeviceStatus status) {
    switch (status) {
    case capture::kStatusCancelled:
        return "The I/O operation has been aborted because of either a thread exit or an application request.";
    case capture::kStatusInvalidHandle:
        return fs::ErrorText(fs::Error::kInvalidHandle);
    case capture::kStatusBufferTooSmall:
        return "The data area passed to a system call is too small.";
    default:
        return fs::ErrorText(fs::Error::kGenFailure);
    }
}

void ReportStepFailure(DiagReport& report, const char* step, std::uint32_t error) {
    report.ReportLine("%s failed, error %lu: %s", step, static_cast<unsigned long>(error),
                      fs::ErrorText(error).c_str());
}

// Stops the driver's service: 0 once it is stopped, also when it was not running.
std::uint32_t StopDriverService(bool* was_running) {
    scm::ServiceStatus status;
    const std::uint32_t error = scm::StopService(kDriverServiceName, &status, scm::kStopWaitMs);
    *was_running = error == scm::kErrorSuccess;
    if (error == scm::kErrorServiceNotActive && status.current_state == scm::kServiceStopped) return 0;
    return error;
}

}  // namespace

CaptureDriverAccess::CaptureDriverAccess(DiagReport& report, std::string transport_library)
    : report_(report), transport_library_(std::move(transport_library)) {}

CaptureDriverAccess::~CaptureDriverAccess() { Close(); }

bool CaptureDriverAccess::Open(std::uint32_t mode) {
    Close();
    last_error_ = 0;
    cancelled_.store(false);
    open_ = platform::runtime::IsWindows95Family() ? OpenWindows95(mode) : OpenNt(mode);
    return open_;
}

void CaptureDriverAccess::Close() {
    CloseWindows95();
    CloseNt();
    open_ = false;
}

// ---- NT family ----

std::uint32_t CaptureDriverAccess::StartDriverService() {
    std::uint32_t error = scm::StartService(kDriverServiceName);
    if (error != scm::kErrorSuccess && error != scm::kErrorServiceAlreadyRunning) return error;
    // The wait lasts while the service is starting, as long as a stop may take at most: a service
    // whose program ends while it starts is a failed start at once, not at the bound.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(scm::kStopWaitMs);
    for (;;) {
        scm::ServiceStatus status;
        error = scm::QueryServiceStatus(kDriverServiceName, &status);
        if (error != scm::kErrorSuccess) return error;
        if (status.current_state == scm::kServiceRunning) return 0;
        if (status.current_state == scm::kServiceStopped) {
            return status.win32_exit_code != 0 ? status.win32_exit_code : scm::kErrorProcessAborted;
        }
        if (std::chrono::steady_clock::now() >= deadline) return scm::kErrorServiceRequestTimeout;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool CaptureDriverAccess::OpenNt(std::uint32_t mode) {
    const std::string device = capture::DeviceSocketPath().string();
    {
        capture::DeviceClient probe;
        if (probe.Open(device) == capture::kStatusDeviceBusy) {
            report_.Line("The capture device is in use by another program: stop the monitor first, "
                         "then run vrdiag again");
            return Fail(DeviceOpenError(capture::kStatusDeviceBusy, 0));
        }
    }

    bool was_running = false;
    if (const std::uint32_t error = StopDriverService(&was_running); error != 0) {
        ReportStepFailure(report_, "Stopping the service vtlsrv", error);
        return Fail(error);
    }

    platform::registry::Key setup;
    fs::Error written = platform::registry::Key::Open(platform::registry::kSetupKey, &setup);
    if (written == fs::Error::kSuccess) written = setup.SetDword(kDiagnosticModeValue, mode);
    if (written != fs::Error::kSuccess) {
        ReportStepFailure(report_, "Writing DiagnosticMode", fs::ErrorCode(written));
        // The driver goes on as it was, in the normal capture.
        if (was_running) {
            if (const std::uint32_t error = StartDriverService(); error != 0) {
                ReportStepFailure(report_, "Starting the service vtlsrv", error);
            }
        }
        return Fail(fs::ErrorCode(written));
    }
    mode_written_ = true;

    if (const std::uint32_t error = StartDriverService(); error != 0) {
        ReportStepFailure(report_, "Starting the service vtlsrv", error);
        return Fail(error);
    }

    int system_error = 0;
    const capture::DeviceStatus status = device_.Open(device, &system_error);
    if (status != capture::kStatusSuccess) {
        const std::uint32_t error = DeviceOpenError(status, system_error);
        report_.ReportLine("Failed to Load driver, Last Error = %lu", static_cast<unsigned long>(error));
        return Fail(error);
    }
    device_open_ = true;
    return true;
}

void CaptureDriverAccess::CloseNt() {
    if (device_open_) {
        device_.Close();
        device_open_ = false;
    }
    if (!mode_written_) return;
    mode_written_ = false;
    bool was_running = false;
    if (const std::uint32_t error = StopDriverService(&was_running); error != 0) {
        ReportStepFailure(report_, "Stopping the service vtlsrv", error);
    }
    platform::registry::Key setup;
    fs::Error deleted = platform::registry::Key::Open(platform::registry::kSetupKey, &setup);
    if (deleted == fs::Error::kSuccess) deleted = setup.DeleteValue(kDiagnosticModeValue);
    if (deleted != fs::Error::kSuccess && deleted != fs::Error::kFileNotFound) {
        ReportStepFailure(report_, "Deleting DiagnosticMode", fs::ErrorCode(deleted));
    }
    if (const std::uint32_t error = StartDriverService(); error != 0) {
        ReportStepFailure(report_, "Starting the service vtlsrv", error);
    }
}

// ---- Windows 95 family ----

bool CaptureDriverAccess::OpenWindows95(std::uint32_t mode) {
    constexpr std::uint32_t kModuleNotFound = 126;
    constexpr std::uint32_t kProcedureNotFound = 127;
    // Only the installation's own library: a bare name would also be looked for by the system.
    const std::string path = transport_library_.empty()
                                 ? platform::process::FindBesideRunningProgram(transport::kTransportLibraryName)
                                 : transport_library_;
    if (path.empty() || !library_.Open(path)) {
        report_.ReportLine("Failed to load driver DLL, Last Error = %lu", static_cast<unsigned long>(kModuleNotFound));
        library_.Close();
        return Fail(kModuleNotFound);
    }
    const auto init_ex = library_.FindFunction<OrbInitExFunction>("OrbInitEx");
    orb_read_ = library_.FindFunction<OrbReadFunction>("OrbRead");
    orb_write_ = library_.FindFunction<OrbWriteFunction>("OrbWrite");
    orb_deinit_ = library_.FindFunction<OrbDeinitFunction>("OrbDeinit");
    if (orb_read_ == nullptr || orb_write_ == nullptr || orb_deinit_ == nullptr) {
        report_.ReportLine("Failed to load driver DLL, Last Error = %lu", static_cast<unsigned long>(kProcedureNotFound));
        orb_deinit_ = nullptr;
        CloseWindows95();
        return Fail(kProcedureNotFound);
    }

    char address[transport::kAddressTextSize] = {};
    char mask[transport::kAddressTextSize] = {};
    char* texts[2] = {address, mask};
    std::uint32_t status = 0;
    std::int32_t opened = 0;
    if (init_ex != nullptr) {
        report_.Line("Using OrbInitEx");
        opened = init_ex(texts, &status, mode);
    } else {
        const auto init = library_.FindFunction<OrbInitFunction>("OrbInit");
        if (init == nullptr) {
            orb_deinit_ = nullptr;
            CloseWindows95();
            return Fail(kProcedureNotFound);
        }
        report_.Line("Using OrbInit");
        opened = init(texts, &status);
    }
    address[sizeof(address) - 1] = '\0';
    mask[sizeof(mask) - 1] = '\0';
    if (opened == 0) {
        const char* text = capture::TransportStatusDiagnosticsText(status);
        report_.ReportLine("Driver error %s (%lu)", text != nullptr ? text : "", static_cast<unsigned long>(status));
        // A failed init holds the library's use count until its OrbDeinit.
        CloseWindows95();
        return Fail(fs::ErrorCode(fs::Error::kGenFailure));
    }
    std::uint32_t adapter_address = 0;
    std::uint32_t adapter_mask = 0;
    if (address[0] != '\0' && mask[0] != '\0' && platform::net::ParseIpv4(address, &adapter_address) &&
        platform::net::ParseIpv4(mask, &adapter_mask)) {
        fallback_ = Subnet{adapter_address & adapter_mask, adapter_mask, 0};
    }
    return true;
}

void CaptureDriverAccess::CloseWindows95() {
    if (orb_deinit_ != nullptr) orb_deinit_();
    orb_read_ = nullptr;
    orb_write_ = nullptr;
    orb_deinit_ = nullptr;
    library_.Close();
}

// ---- reads and writes ----

CaptureDriverAccess::ReadResult CaptureDriverAccess::Read(std::span<std::uint8_t> buffer) {
    if (orb_read_ != nullptr) {
        const std::int32_t n = orb_read_(buffer.data(), static_cast<std::int32_t>(buffer.size()));
        return {n > 0 ? static_cast<std::uint32_t>(n) : 0u, false};
    }
    const capture::IoResult result = device_.Read(buffer);
    if (result.status == capture::kStatusSuccess) return {result.bytes, false};
    if (!cancelled_.load()) report_.ReportLine("ReadFile failed - %s", ReadFailureText(result.status).c_str());
    return {0, true};
}

bool CaptureDriverAccess::Write(std::span<const std::uint8_t> frame) {
    if (orb_write_ != nullptr) return orb_write_(frame.data(), static_cast<std::int32_t>(frame.size())) == 1;
    const capture::IoResult result = device_.Write(frame);
    return result.status == capture::kStatusSuccess && result.bytes == frame.size();
}

void CaptureDriverAccess::CancelRead() {
    cancelled_.store(true);
    if (device_open_) device_.Close();
}

}  // namespace diag
