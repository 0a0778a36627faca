#include "drivers/nt/driver_service.h"

#include <cstdio>
#include <cstring>

#include "platform/capture/capture_rights.h"

namespace driver {

NtStatus DriverService::Start() {
    const NtStatus status = driver_.DriverEntry();
    if (status != kStatusSuccess) {
        std::fprintf(stderr, "vtlsrv: the capture driver did not start: status 0x%08X, event %u%s%s\n", status,
                     driver_.events().last_code(), driver_.failure_text().empty() ? "" : ": ",
                     driver_.failure_text().c_str());
        return status;
    }
    const int error = platform::capture::KeepOnlyCaptureRights();
    if (error != 0) {
        // Serving on with rights it meant to give up is not an option.
        std::fprintf(stderr, "vtlsrv: cannot give up its rights: %s\n", std::strerror(error));
        driver_.DriverUnload();
        return kStatusNoAdapter;
    }
    return kStatusSuccess;
}

void DriverService::Stop() {
    std::lock_guard guard(lock_);
    stop_ = true;
    stopped_.notify_all();
}

void DriverService::RunUntilStopped() {
    {
        std::unique_lock lock(lock_);
        stopped_.wait(lock, [this] { return stop_; });
    }
    driver_.DriverUnload();
}

}  // namespace driver
