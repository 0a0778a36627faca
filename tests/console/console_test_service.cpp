// A stand-in monitor service for the console's service start: run by the scm layer as "Vtldbase".
// With VTL_TEST_SERVICE_MODE=fail in its environment it ends its start with the service-specific
// error 5 (exit code 1066); otherwise it reports running and stops on the stop control.

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/scm/service_dispatcher.h"

namespace {

namespace scm = platform::scm;

constexpr char kName[] = "Vtldbase";

std::mutex g_mutex;
std::condition_variable g_stop;
bool g_stopping = false;

void Handler(std::uint32_t control) {
    if (control == scm::kControlStop || control == scm::kControlShutdown) {
        std::lock_guard<std::mutex> hold(g_mutex);
        g_stopping = true;
        g_stop.notify_all();
    }
}

scm::ServiceStatus Status(std::uint32_t state) {
    scm::ServiceStatus status;
    status.current_state = state;
    return status;
}

void ServiceMain(std::uint32_t, char**) {
    std::uint32_t error = 0;
    const scm::StatusHandle handle = scm::RegisterServiceCtrlHandler(kName, &Handler, &error);
    if (handle == 0) return;
    scm::SetServiceStatus(handle, Status(scm::kServiceStartPending));
    const char* mode = std::getenv("VTL_TEST_SERVICE_MODE");
    if (mode != nullptr && std::strcmp(mode, "fail") == 0) {
        scm::ServiceStatus stopped = Status(scm::kServiceStopped);
        stopped.win32_exit_code = scm::kErrorServiceSpecificError;
        stopped.service_specific_exit_code = 5;
        scm::SetServiceStatus(handle, stopped);
        return;
    }
    scm::ServiceStatus running = Status(scm::kServiceRunning);
    running.controls_accepted = scm::kAcceptStop;
    scm::SetServiceStatus(handle, running);
    std::unique_lock<std::mutex> hold(g_mutex);
    g_stop.wait(hold, [] { return g_stopping; });
    scm::SetServiceStatus(handle, Status(scm::kServiceStopped));
}

}  // namespace

int main() {
    const scm::ServiceTableEntry table[] = {{kName, &ServiceMain}, {nullptr, nullptr}};
    std::uint32_t error = 0;
    return scm::StartServiceCtrlDispatcher(table, &error) ? 0 : 1;
}
