// vtlsrv: the capture driver's host. Started by the service manager it runs as the service
// "vtlsrv" (a stop or shutdown control, SIGTERM included, stops the driver); started by itself
// it runs the same way until SIGTERM. It starts the driver (exiting with a failure status when
// it does not start), serves the capture device until it is stopped, and unloads the driver.

#include <pthread.h>
#include <signal.h>

#include <cstdint>
#include <thread>

#include "drivers/nt/driver_service.h"
#include "platform/fs/file_modes.h"
#include "platform/scm/service_dispatcher.h"

namespace {

constexpr char kServiceName[] = "vtlsrv";

driver::DriverService* g_service = nullptr;
platform::scm::StatusHandle g_status_handle = 0;

void Report(std::uint32_t state, std::uint32_t win32_exit_code = 0,
            std::uint32_t specific_exit_code = 0) {
    platform::scm::ServiceStatus status;
    status.current_state = state;
    status.controls_accepted = platform::scm::kAcceptStop;
    status.win32_exit_code = win32_exit_code;
    status.service_specific_exit_code = specific_exit_code;
    platform::scm::SetServiceStatus(g_status_handle, status);
}

void DriverCtrlHandler(std::uint32_t control) {
    if (control != platform::scm::kControlStop && control != platform::scm::kControlShutdown) {
        return;
    }
    Report(platform::scm::kServiceStopPending);
    g_service->Stop();
}

void DriverServiceMain(std::uint32_t, char**) {
    g_status_handle = platform::scm::RegisterServiceCtrlHandler(kServiceName, &DriverCtrlHandler,
                                                                nullptr);
    if (g_status_handle == 0) return;
    const driver::NtStatus started = g_service->Start();
    if (started != driver::kStatusSuccess) {
        // The driver's load status as the service's own exit code.
        Report(platform::scm::kServiceStopped, platform::scm::kErrorServiceSpecificError,
               static_cast<std::uint32_t>(started));
        return;
    }
    Report(platform::scm::kServiceRunning);
    g_service->RunUntilStopped();
    Report(platform::scm::kServiceStopped);
}

int RunByItself(driver::DriverService& service) {
    // The stop signals are taken by one thread that asks for the service's stop; every other
    // thread, the driver's included, inherits them blocked.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    if (service.Start() != driver::kStatusSuccess) return 1;

    std::thread stopper([&service, stop_signals] {
        int signal_number = 0;
        while (sigwait(&stop_signals, &signal_number) != 0) {
        }
        service.Stop();
    });
    service.RunUntilStopped();
    // The signal has come: the stopper thread has ended or is about to.
    stopper.join();
    return 0;
}

}  // namespace

int main() {
    platform::fs::SetProgramUmask();
    driver::DriverService service;
    g_service = &service;
    const platform::scm::ServiceTableEntry table[] = {{kServiceName, &DriverServiceMain},
                                                      {nullptr, nullptr}};
    std::uint32_t error = 0;
    if (platform::scm::StartServiceCtrlDispatcher(table, &error)) return 0;
    if (error != platform::scm::kErrorFailedServiceControllerConnect) return 1;
    return RunByItself(service);
}
