// vradmin_probe_service: a service "Vtldbase" for the administration program's tests, run by the
// scm layer's manager and dispatcher. What it does comes from the file probe-service.mode of the
// machine root ($VANTREL_ROOT), one word:
//   runs           reports running and stops at the stop control
//   fails-4        reports start pending, then stopped with the service-specific error 4
//   stops-slowly   runs; at the stop control it stays stop pending for a second, then stops
//   never-answers  never runs the dispatcher: the manager sees it start pending for ever
// It writes its process id to probe-service.pid there, so that a test can end it.

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "platform/scm/service_dispatcher.h"

namespace {

namespace scm = platform::scm;

std::string g_mode;
scm::StatusHandle g_handle = 0;
std::mutex g_mutex;
std::condition_variable g_stop_asked;
bool g_stop = false;

std::string RootFile(const char* name) {
    const char* root = std::getenv("VANTREL_ROOT");
    return std::string(root != nullptr ? root : ".") + "/" + name;
}

void Report(uint32_t state, uint32_t win32 = 0, uint32_t specific = 0) {
    scm::ServiceStatus status;
    status.current_state = state;
    status.controls_accepted = state == scm::kServiceRunning ? scm::kAcceptStop : 0;
    status.win32_exit_code = win32;
    status.service_specific_exit_code = specific;
    scm::SetServiceStatus(g_handle, status);
}

void Handler(uint32_t control) {
    if (control != scm::kControlStop && control != scm::kControlShutdown) return;
    Report(scm::kServiceStopPending);
    std::lock_guard<std::mutex> guard(g_mutex);
    g_stop = true;
    g_stop_asked.notify_all();
}

void ServiceMain(uint32_t, char**) {
    uint32_t error = 0;
    g_handle = scm::RegisterServiceCtrlHandler("Vtldbase", &Handler, &error);
    if (g_handle == 0) return;
    if (g_mode == "fails-4") {
        Report(scm::kServiceStartPending);
        Report(scm::kServiceStopped, scm::kErrorServiceSpecificError, 4);
        return;
    }
    Report(scm::kServiceRunning);
    std::unique_lock<std::mutex> lock(g_mutex);
    g_stop_asked.wait(lock, [] { return g_stop; });
    lock.unlock();
    if (g_mode == "stops-slowly") std::this_thread::sleep_for(std::chrono::seconds(1));
    Report(scm::kServiceStopped);
}

}  // namespace

int main() {
    std::ifstream(RootFile("probe-service.mode")) >> g_mode;
    std::ofstream(RootFile("probe-service.pid")) << ::getpid();
    if (g_mode == "never-answers") {
        for (;;) ::pause();
    }
    const scm::ServiceTableEntry table[] = {{"Vtldbase", &ServiceMain}, {nullptr, nullptr}};
    uint32_t error = 0;
    return scm::StartServiceCtrlDispatcher(table, &error) ? 0 : 1;
}
