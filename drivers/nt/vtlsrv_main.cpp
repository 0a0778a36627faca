// vtlsrv: the capture driver's host. Starts the driver (exiting with a failure status when it
// does not start), serves the capture device until it is stopped, and unloads the driver.

#include <pthread.h>
#include <signal.h>

#include <thread>

#include "drivers/nt/driver_service.h"

int main() {
    // The stop signals are taken by one thread that asks for the service's stop; every other
    // thread, the driver's included, inherits them blocked.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    driver::DriverService service;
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
