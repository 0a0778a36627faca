#include "tools/demo_support/served_machine.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "include/password/password_digest.h"
#include "include/records/stats_header.h"
#include "platform/fs/machine_root.h"
#include "platform/fs/path.h"
#include "platform/profile/profile.h"
#include "tools/demo_support/machine_setup.h"
#include "tools/demo_support/service_run.h"

namespace demo {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kServedIni[] = "vtldata.ini";
constexpr char kServedStats[] = "VTLDBASE.VR";
constexpr char kServedWebServerProgram[] = "vtlweb";

std::string ServedFile(const std::string& directory, const char* name) {
    return platform::fs::ResolvePath(directory + "/" + name);
}

bool EmptyPasswordDigest(const std::string& stats_file) {
    std::ifstream in(stats_file, std::ios::binary);
    char header[records::kStatsVersionCheckSize] = {};
    if (!in || !in.read(header, sizeof header)) return true;  // the engine writes it so
    const std::array<std::uint8_t, 8> empty = password::DigestBytes(password::PasswordDigest(""));
    return std::memcmp(header + records::kStatsDigestOffset, empty.data(), empty.size()) == 0;
}

}  // namespace

ServedMachine DescribeServedMachine() {
    ServedMachine machine;
    machine.machine_root = platform::fs::MachineRoot();
    machine.program_directory = ProgramDirectory();
    machine.console_port = kConsolePort;
    const platform::profile::Profile settings(ServedFile(machine.program_directory, kServedIni));
    if (settings.GetInt("VTLDATA", "RunApache", 0) != 0) {
        const std::int32_t port = settings.GetInt("VTLDATA", "Port", 80);
        machine.web_port = port > 0 && port <= 65535 ? static_cast<std::uint16_t>(port) : 80;
    }
    machine.password_empty =
        EmptyPasswordDigest(ServedFile(machine.program_directory, kServedStats));
    return machine;
}

bool IsWebServer(std::uint32_t pid) {
    if (pid == 0) return false;
    char target[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) return false;
    std::string path(target, static_cast<std::size_t>(n));
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
    return path.substr(path.rfind('/') + 1) == kServedWebServerProgram;
}

std::uint32_t StartedWebServer(const ServedMachine& machine) {
    const platform::profile::Profile settings(ServedFile(machine.program_directory, kServedIni));
    return static_cast<std::uint32_t>(settings.GetInt("VTLDATA", "ApacheID", 0));
}

std::string WebReportsUrl(std::uint16_t port) { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

bool WaitForWebServer(const ServedMachine& machine, int limit_ms, std::string* error) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limit_ms);
    for (;;) {
        const std::uint32_t pid = StartedWebServer(machine);
        // Once started, the server either listens or has ended (it logs why to the system log).
        if (IsWebServer(pid) && PortListening(machine.web_port)) return true;
        if (Clock::now() > deadline) {
            *error = "the web server vtlweb is not listening on port " + std::to_string(machine.web_port) +
                     (IsWebServer(pid) ? "" : " (it is not running: it logs why to the system log)");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string ServedMachineText(const ServedMachine& machine, std::optional<std::time_t> taken) {
    std::ostringstream text;
    text << "The monitor is running.\n";
    text << "  Console: port " << machine.console_port << " on every address of this machine (127.0.0.1:"
         << machine.console_port << " from here)\n";
    if (machine.web_port != 0) {
        text << "  Web reports: " << WebReportsUrl(machine.web_port) << " (the login page)\n";
    } else {
        text << "  Web reports: not served ([VTLDATA] RunApache is 0)\n";
    }
    text << "  Administrator password: "
         << (machine.password_empty ? "empty (log in with no password)" : "set") << "\n";
    text << "  Machine root: " << machine.machine_root << " (program directory " << machine.program_directory
         << ", logs vtldata.log there)\n";
    if (taken) {
        // The engine writes a minute's statistics when the minute ends.
        const std::time_t ready = *taken - *taken % 60 + 60;
        std::tm local{};
        localtime_r(&ready, &local);
        char clock[16];
        std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
        text << "  The played capture reaches the reports at " << clock << ", when its minute ends.\n";
    }
    text << "Ctrl-C stops the monitor.\n";
    return text.str();
}

}  // namespace demo
