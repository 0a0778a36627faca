#pragma once
// `vtlsrv` as a service: Start runs the driver's start-up and then gives up every right the open
// adapter no longer needs; Stop, from any thread, is what a stop of the service "vtlsrv" calls
// (and, until the service host controls it, SIGTERM); the driver unloads in the thread that waits
// for the stop.

#include <condition_variable>
#include <mutex>

#include "drivers/nt/capture_driver.h"

namespace driver {

class DriverService {
public:
    explicit DriverService(DriverHooks hooks = {}) : driver_(std::move(hooks)) {}

    // The load status: success, or why the driver did not start (then nothing is left running).
    NtStatus Start();
    void Stop();
    // Blocks until Stop, then unloads the driver.
    void RunUntilStopped();

    CaptureDriver& driver() { return driver_; }

private:
    CaptureDriver driver_;
    std::mutex lock_;
    std::condition_variable stopped_;
    bool stop_ = false;
};

}  // namespace driver
