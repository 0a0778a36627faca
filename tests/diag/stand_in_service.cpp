// A stand-in registered as the service "vtlsrv" where a test needs a driver service that the real
// one cannot play: it runs, reports RUNNING and serves no device. The file
// $VANTREL_ROOT/stand-in-service holding "refuse-stop" makes it accept only the shutdown control,
// so that a stop is refused; otherwise a stop ends it. Each start is noted in
// $VANTREL_ROOT/stand-in-service.starts, with the DiagnosticMode it found ("-" for none).

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/registry/registry.h"
#include "platform/scm/service_dispatcher.h"

namespace {

namespace scm = platform::scm;

scm::StatusHandle g_handle = 0;
std::uint32_t g_accepted = scm::kAcceptStop;
std::mutex g_lock;
std::condition_variable g_changed;
bool g_stop = false;

std::string RootFile(const char* name) {
    const char* root = std::getenv("VANTREL_ROOT");
    return std::string(root != nullptr ? root : ".") + "/" + name;
}

void Report(std::uint32_t state) {
    scm::ServiceStatus status;
    status.current_state = state;
    status.controls_accepted = g_accepted;
    scm::SetServiceStatus(g_handle, status);
}

void Handler(std::uint32_t control) {
    if (control != scm::kControlStop && control != scm::kControlShutdown) return;
    Report(scm::kServiceStopPending);
    std::lock_guard hold(g_lock);
    g_stop = true;
    g_changed.notify_all();
}

void ServiceMain(std::uint32_t, char**) {
    g_handle = scm::RegisterServiceCtrlHandler("vtlsrv", &Handler, nullptr);
    if (g_handle == 0) return;
    std::string mode;
    std::ifstream(RootFile("stand-in-service")) >> mode;
    if (mode == "refuse-stop") g_accepted = scm::kAcceptShutdown;
    platform::registry::Key setup;
    std::string diagnostic = "-";
    if (platform::registry::Key::Open(platform::registry::kSetupKey, &setup) == platform::fs::Error::kSuccess) {
        if (const auto value = setup.GetDword("DiagnosticMode")) diagnostic = std::to_string(*value);
    }
    std::ofstream(RootFile("stand-in-service.starts"), std::ios::app) << diagnostic << "\n";
    Report(scm::kServiceRunning);
    {
        std::unique_lock hold(g_lock);
        g_changed.wait(hold, [] { return g_stop; });
    }
    Report(scm::kServiceStopped);
}

}  // namespace

int main() {
    const scm::ServiceTableEntry table[] = {{"vtlsrv", &ServiceMain}, {nullptr, nullptr}};
    std::uint32_t error = 0;
    return scm::StartServiceCtrlDispatcher(table, &error) ? 0 : 1;
}
