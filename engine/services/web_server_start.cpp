#include "engine/services/web_server_start.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "engine/core/setup_registry.h"
#include "engine/services/profile_numbers.h"
#include "platform/fs/machine_root.h"
#include "platform/process/detached_start.h"
#include "platform/profile/profile.h"

namespace engine {
namespace {

constexpr char kSection[] = "VTLDATA";

// The server this process started and has not stopped yet (0: none). The lock orders a start
// against the stop: a start that takes it after the stop event was set starts nothing.
std::mutex g_started_lock;
pid_t g_started = 0;

std::string ProcessProgramName(std::uint32_t pid) {
    char target[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) return {};
    std::string path(target, static_cast<std::size_t>(n));
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

bool IsWebServerRunning(std::uint32_t pid) {
    return pid != 0 && ProcessProgramName(pid) == kWebServerProgram;
}

bool StartWebServer(platform::runtime::Waitable& stop) {
    const platform::profile::Profile settings(EngineSettingsPath());
    if (settings.GetInt(kSection, "RunApache", 0) == 0) return false;
    const auto recorded = static_cast<std::uint32_t>(settings.GetInt(kSection, "ApacheID", 0));
    if (IsWebServerRunning(recorded)) return false;
    const std::int32_t delay = settings.GetInt(kSection, "DelayApache", 0);
    settings.GetInt(kSection, "ShowApache", 1);  // no console window to show or hide here
    if (delay > 0 && platform::runtime::SleepOrStop(stop, static_cast<std::uint32_t>(delay) * 1000)) {
        return false;
    }

    SetupRegistry setup;
    if (!setup.Open()) return false;
    const std::optional<std::string> directory = setup.String("ApachePath", 256);
    if (!directory || directory->empty()) return false;

    const std::string program = platform::fs::BesideExecutable(kWebServerProgram);
    platform::process::DetachedStart options;
    options.directory = *directory;
    pid_t pid = 0;
    {
        std::lock_guard<std::mutex> hold(g_started_lock);
        if (platform::runtime::Wait(stop, 0)) return false;  // stopping: nothing starts now
        if (platform::process::StartDetached(program, {}, options, &pid) != 0) return false;
        g_started = pid;
    }
    WriteProfileUInt(kSection, "ApacheID", static_cast<std::uint32_t>(pid));
    return true;
}

void ForgetStartedWebServer() {
    std::lock_guard<std::mutex> hold(g_started_lock);
    g_started = 0;
}

void StopStartedWebServer() {
    pid_t pid = 0;
    {
        std::lock_guard<std::mutex> hold(g_started_lock);
        pid = g_started;
        g_started = 0;
    }
    if (pid == 0) return;
    const auto id = static_cast<std::uint32_t>(pid);
    // The id is tested before each signal: a server that ended by itself may have left its id
    // to another program.
    if (IsWebServerRunning(id)) {
        ::kill(pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWebServerStopWaitMs);
        while (IsWebServerRunning(id) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (IsWebServerRunning(id)) ::kill(pid, SIGKILL);
    }
    const platform::profile::Profile settings(EngineSettingsPath());
    if (static_cast<std::uint32_t>(settings.GetInt(kSection, "ApacheID", 0)) == id) {
        WriteProfileUInt(kSection, "ApacheID", 0);
    }
}

}  // namespace engine
