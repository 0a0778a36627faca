#include "engine/services/web_server_start.h"

#include <unistd.h>

#include <optional>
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
    if (platform::process::StartDetached(program, {}, options, &pid) != 0) return false;
    WriteProfileUInt(kSection, "ApacheID", static_cast<std::uint32_t>(pid));
    return true;
}

}  // namespace engine
