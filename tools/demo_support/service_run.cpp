#include "tools/demo_support/service_run.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/scm/service_manager.h"
#include "platform/scm/service_status.h"
#include "tools/demo_support/block_recording.h"
#include "tools/demo_support/machine_setup.h"

namespace demo {
namespace {

namespace scm = platform::scm;
using Clock = std::chrono::steady_clock;

constexpr int kStartWaitMs = 30000;
constexpr auto kPoll = std::chrono::milliseconds(5);

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) { g_interrupted = true; }

std::string Describe(const char* service, const scm::ServiceStatus& status) {
    return std::string("the service ") + service + " stopped (exit code " + std::to_string(status.win32_exit_code) +
           ", service code " + std::to_string(status.service_specific_exit_code) + ")";
}

bool StartAndWait(const char* service, std::string* error) {
    const std::uint32_t started = scm::StartService(service);
    if (started != 0) {
        *error = std::string("cannot start the service ") + service + " (error " + std::to_string(started) + ")";
        return false;
    }
    scm::ServiceStatus status;
    const std::uint32_t waited = scm::WaitForServiceState(service, scm::kServiceRunning, kStartWaitMs, &status);
    if (waited == 0) return true;
    scm::QueryServiceStatus(service, &status);
    *error = status.current_state == scm::kServiceStopped
                 ? Describe(service, status)
                 : std::string("the service ") + service + " did not report running";
    return false;
}

bool Stop(const char* service, std::string* error) {
    scm::ServiceStatus status;
    const std::uint32_t stopped = scm::StopService(service, &status);
    if (stopped == 0 || stopped == scm::kErrorServiceNotActive || stopped == scm::kErrorServiceDoesNotExist) return true;
    if (error->empty()) *error = std::string("cannot stop the service ") + service + " (error " + std::to_string(stopped) + ")";
    return false;
}

}  // namespace

RunResult RunMachine(const RunOptions& options) {
    RunResult result;
    struct sigaction action {};
    action.sa_handler = &OnInterrupt;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    if (!StartAndWait("vtlsrv", &result.error)) return result;
    if (!StartAndWait("Vtldbase", &result.error)) {
        Stop("vtlsrv", &result.error);
        return result;
    }

    RecordingReader recording(RecordingPath());
    const Clock::time_point started = Clock::now();
    Clock::time_point first_block{}, last_block{};
    std::uint64_t seen_frames = 0;
    bool any = false;
    for (;;) {
        if (!recording.Update()) {
            result.error = "the engine's recording " + RecordingPath() + " cannot be read";
            break;
        }
        const Clock::time_point now = Clock::now();
        if (recording.tally().frames != seen_frames || (!any && recording.tally().blocks > 0)) {
            if (!any) first_block = now;
            any = true;
            last_block = now;
            seen_frames = recording.tally().frames;
        }
        if (g_interrupted) break;
        if (!options.live) {
            if (options.expected_frames != 0 && seen_frames >= options.expected_frames) break;
            const int quiet_ms = options.expected_frames != 0 ? options.counted_quiet_ms : options.quiet_ms;
            if (any && now - last_block > std::chrono::milliseconds(quiet_ms)) break;
            if (!any && now - started > std::chrono::milliseconds(options.first_block_ms)) {
                result.error = "no capture block reached the engine";
                break;
            }
        }
        scm::ServiceStatus status;
        if (scm::QueryServiceStatus("Vtldbase", &status) == 0 && status.current_state == scm::kServiceStopped) {
            result.error = Describe("Vtldbase", status);
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }

    Stop("Vtldbase", &result.error);
    Stop("vtlsrv", &result.error);
    recording.Update();
    result.blocks = recording.tally().blocks;
    result.frames = recording.tally().frames;
    result.seconds = any ? std::chrono::duration<double>(last_block - first_block).count() : 0.0;
    result.ok = result.error.empty();
    return result;
}

bool StopMachine() {
    std::string error;
    Stop("Vtldbase", &error);
    Stop("vtlsrv", &error);
    return error.empty();
}

}  // namespace demo
