#include "tools/demo_support/service_run.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/fs/path.h"
#include "platform/net/tcp_socket.h"
#include "platform/scm/service_manager.h"
#include "platform/scm/service_status.h"
#include "platform/scm/status_file.h"
#include "tools/demo_support/machine_setup.h"

namespace demo {
namespace {

namespace scm = platform::scm;
using Clock = std::chrono::steady_clock;

constexpr int kStartWaitMs = 30000;
constexpr auto kPoll = std::chrono::milliseconds(5);
// The engine's log in the program directory, where it says why it could not take its port.
constexpr char kEngineLog[] = "vtldata.log";

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) { g_interrupted = true; }

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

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

// Whether the process has ended: gone, or a zombie nobody has collected yet.
bool ProcessEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Stops the service and waits for its process to end too: a service reports STOPPED a moment
// before its process exits.
bool StopService(const char* service, std::string* error) {
    scm::StatusFileRecord record;
    const pid_t pid = scm::ReadStatusFile(service, &record) == platform::fs::Error::kSuccess ? record.pid : 0;
    scm::ServiceStatus status;
    const std::uint32_t stopped = scm::StopService(service, &status);
    if (stopped != 0 && stopped != scm::kErrorServiceNotActive && stopped != scm::kErrorServiceDoesNotExist) {
        if (error->empty()) *error = std::string("cannot stop the service ") + service + " (error " + std::to_string(stopped) + ")";
        return false;
    }
    if (stopped != 0) return true;  // it did not run: its recorded id may be another's by now
    const auto deadline = Clock::now() + std::chrono::milliseconds(kStartWaitMs);
    while (pid > 0 && !ProcessEnded(pid)) {
        if (Clock::now() > deadline) {
            if (error->empty()) *error = std::string("the process of the service ") + service + " did not end";
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

std::string EngineLogPath() { return platform::fs::ResolvePath(ProgramDirectory() + "/" + kEngineLog); }

std::uint64_t FileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<std::uint64_t>(in.tellg()) : 0;
}

// What the file holds from `from` on.
std::string FileFrom(const std::string& path, std::uint64_t from) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    in.seekg(static_cast<std::streamoff>(from));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

bool PortFree(std::uint16_t port) {
    platform::net::TcpSocket probe;
    if (platform::net::TcpSocket::Open(&probe) != 0) return false;
    probe.SetReuseAddress();
    return probe.Bind(platform::net::AnyAddress(), port) == 0;
}

bool PortListening(std::uint16_t port) {
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            const std::size_t colon = local.rfind(':');
            if (colon == std::string::npos || state != "0A") continue;  // 0A: listening
            if (std::strtoul(local.c_str() + colon + 1, nullptr, 16) == port) return true;
        }
    }
    return false;
}

MachineRun::MachineRun(RunOptions options) : options_(options), recording_(RecordingPath()) {
    struct sigaction action {};
    action.sa_handler = &OnInterrupt;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

MachineRun::~MachineRun() {
    if (running_) Stop();
}

bool MachineRun::Interrupted() { return g_interrupted; }

bool MachineRun::Start() {
    result_.error.clear();
    // Started with its port held, the engine would run without a console: nothing starts then.
    if (!PortFree(kConsolePort)) {
        result_.error = "console port " + std::to_string(kConsolePort) +
                        " in use: another program (another engine?) listens on it, so the monitor was not started";
        return false;
    }
    const std::string log = EngineLogPath();
    const std::uint64_t log_before = FileSize(log);
    if (!StartAndWait("vtlsrv", &result_.error)) return false;
    running_ = true;
    if (!StartAndWait("Vtldbase", &result_.error)) {
        Stop();
        return false;
    }

    // The engine opens its console listener while it starts; until then, or until it logs why
    // it could not.
    const std::string needle = "console port " + std::to_string(kConsolePort) + " ";
    const auto deadline = Clock::now() + std::chrono::milliseconds(options_.console_wait_ms);
    for (;;) {
        if (PortListening(kConsolePort)) return true;
        const std::string added = FileFrom(log, log_before);
        if (const std::size_t at = added.find(needle); at != std::string::npos) {
            const std::size_t end = added.find('\n', at);
            result_.error = "the engine could not open its console port: " +
                            added.substr(at, end == std::string::npos ? std::string::npos : end - at);
            while (!result_.error.empty() && result_.error.back() == '\r') result_.error.pop_back();
            break;
        }
        if (EngineStopped()) break;
        if (Clock::now() > deadline) {
            result_.error = "the engine did not open its console port " + std::to_string(kConsolePort) + " within " +
                            std::to_string(options_.console_wait_ms / 1000) + " s";
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    const std::string why = result_.error;
    Stop();
    result_.error = why;
    return false;
}

bool MachineRun::Follow() {
    if (!recording_.Update()) {
        result_.error = "the engine's recording " + RecordingPath() + " cannot be read";
        return false;
    }
    const RecordingTally& tally = recording_.tally();
    if (tally.frames != seen_frames_ || (!any_block_ && tally.blocks > 0)) {
        const std::int64_t now = NowNs();
        if (!any_block_) first_block_ns_ = now;
        any_block_ = true;
        last_block_ns_ = now;
        seen_frames_ = tally.frames;
    }
    return true;
}

bool MachineRun::EngineStopped() {
    scm::ServiceStatus status;
    if (scm::QueryServiceStatus("Vtldbase", &status) == 0 && status.current_state == scm::kServiceStopped) {
        if (result_.error.empty()) result_.error = Describe("Vtldbase", status);
        return true;
    }
    return false;
}

bool MachineRun::TakeCapture() {
    const Clock::time_point started = Clock::now();
    for (;;) {
        if (!Follow()) return false;
        if (g_interrupted) return true;
        if (!options_.live) {
            if (options_.expected_frames != 0 && seen_frames_ >= options_.expected_frames) return true;
            const int quiet_ms = options_.expected_frames != 0 ? options_.counted_quiet_ms : options_.quiet_ms;
            if (any_block_ && NowNs() - last_block_ns_ > std::int64_t{quiet_ms} * 1000000) return true;
            if (!any_block_ && Clock::now() - started > std::chrono::milliseconds(options_.first_block_ms)) {
                result_.error = "no capture block reached the engine";
                return false;
            }
        }
        if (EngineStopped()) return false;
        std::this_thread::sleep_for(kPoll);
    }
}

bool MachineRun::RunUntilInterrupted() {
    for (;;) {
        if (!Follow()) return false;
        if (g_interrupted) return true;
        if (EngineStopped()) return false;
        // Nothing here needs to be quick but the answer to Ctrl-C.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool MachineRun::Stop() {
    std::string error;
    StopService("Vtldbase", &error);
    StopService("vtlsrv", &error);
    running_ = false;
    Follow();
    if (!error.empty() && result_.error.empty()) result_.error = error;
    return error.empty();
}

RunResult MachineRun::result() {
    Follow();
    result_.blocks = recording_.tally().blocks;
    result_.frames = recording_.tally().frames;
    result_.seconds = any_block_ ? static_cast<double>(last_block_ns_ - first_block_ns_) / 1e9 : 0.0;
    result_.ok = result_.error.empty();
    return result_;
}

RunResult RunMachine(const RunOptions& options) {
    MachineRun run(options);
    if (run.Start()) {
        run.TakeCapture();
        run.Stop();
    }
    return run.result();
}

bool StopMachine() {
    std::string error;
    StopService("Vtldbase", &error);
    StopService("vtlsrv", &error);
    return error.empty();
}

}  // namespace demo
