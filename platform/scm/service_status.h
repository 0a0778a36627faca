#pragma once
// A service's status record, as services report it and as the programs that control them read
// it, with the state, control and error numbers those programs compare against.

#include <array>
#include <cstdint>
#include <optional>

namespace platform::scm {

inline constexpr std::uint32_t kServiceOwnProcess = 0x10;

enum ServiceState : std::uint32_t {
    kServiceStopped = 1,
    kServiceStartPending = 2,
    kServiceStopPending = 3,
    kServiceRunning = 4,
};

enum ServiceControl : std::uint32_t {
    kControlStop = 1,
    kControlInterrogate = 4,
    kControlShutdown = 5,
};

// Bits of `controls_accepted`.
inline constexpr std::uint32_t kAcceptStop = 1;
inline constexpr std::uint32_t kAcceptShutdown = 4;

// Error numbers of the service manager.
enum ServiceError : std::uint32_t {
    kErrorSuccess = 0,
    kErrorFileNotFound = 2,
    kErrorAccessDenied = 5,
    kErrorInvalidParameter = 87,
    kErrorInvalidName = 123,
    kErrorInvalidServiceControl = 1052,
    kErrorServiceRequestTimeout = 1053,
    kErrorServiceAlreadyRunning = 1056,
    kErrorServiceCannotAcceptCtrl = 1061,
    kErrorServiceDoesNotExist = 1060,
    kErrorServiceNotActive = 1062,
    kErrorFailedServiceControllerConnect = 1063,
    kErrorServiceSpecificError = 1066,
    kErrorProcessAborted = 1067,
    kErrorServiceExists = 1073,
};

struct ServiceStatus {
    std::uint32_t service_type = kServiceOwnProcess;
    std::uint32_t current_state = kServiceStopped;
    std::uint32_t controls_accepted = 0;
    std::uint32_t win32_exit_code = 0;
    std::uint32_t service_specific_exit_code = 0;
    std::uint32_t check_point = 0;
    std::uint32_t wait_hint = 0;

    bool operator==(const ServiceStatus&) const = default;
};

// The record on the control socket and in the status file: seven little-endian u32 in the order
// above.
inline constexpr std::size_t kServiceStatusSize = 28;
std::array<std::uint8_t, kServiceStatusSize> WriteServiceStatus(const ServiceStatus& status);
ServiceStatus ReadServiceStatus(const std::uint8_t* bytes);

}  // namespace platform::scm
