#pragma once
// A machine left running for its users: how they reach it (the engine's console port, the web
// reports' URL), whether the administrator password is still the empty one, and where the
// machine lives; and the wait for the web server the engine starts.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace demo {

struct ServedMachine {
    std::string machine_root;
    std::string program_directory;
    std::uint16_t console_port = 0;
    std::uint16_t web_port = 0;  // 0: the engine starts no web server ([VTLDATA] RunApache 0)
    // The statistics file's header holds the digest of the empty password (or there is no file
    // yet, which the engine makes so): the console and the web login take an empty password.
    bool password_empty = true;
};

// Read from the machine root in force, its registry and its program directory's files.
ServedMachine DescribeServedMachine();

// The web reports' address as a browser on this machine opens it: the document root, whose
// index leads to the login page.
std::string WebReportsUrl(std::uint16_t port);

// The process id of the web server the engine started ([VTLDATA] ApacheID; 0 for none), and
// whether a process id is a running vtlweb (not another program that got the id since).
std::uint32_t StartedWebServer(const ServedMachine& machine);
bool IsWebServer(std::uint32_t pid);

// Waits until the web server that the engine started (its id in [VTLDATA] ApacheID) listens on
// the web port; false with the reason when it ended or did not listen within `limit_ms`.
bool WaitForWebServer(const ServedMachine& machine, int limit_ms, std::string* error);

// What the served demo prints once the monitor is up: one line per way in, then the machine,
// and for a played capture the time its statistics reach the reports (the end of the minute in
// which it was taken, `taken`), ending with "Ctrl-C stops the monitor".
std::string ServedMachineText(const ServedMachine& machine, std::optional<std::time_t> taken);

}  // namespace demo
