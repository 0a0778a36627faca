#pragma once
// What the whole console shares for its run: who is logged in and what that allows, the report
// requests in flight and their limit, the installation's components, the server, whether this
// run started the monitor service, and the bandwidth settings fetched from the server. One plain
// record: the start-up fills it (ReadServerAddress, ReadComponents and the preferences), the
// login and the service start set their fields, and the pages and documents read them.

#include <cstdint>
#include <string>

#include "include/console/bandwidth_config.h"

namespace console {

// The server named in vtl.cfg when none is.
inline constexpr char kDefaultServerAddress[] = "127.0.0.1";
// Bit of `components`: a stand-alone installation (no server page, no "Server" button).
inline constexpr std::uint32_t kStandAloneComponent = 4;

struct ConsoleState {
    // After the login: 1 unless the login was a group's (session state 3), then 0.
    int writeAccess = 0;
    // 0 after a full-access login; after a group's login the group's EndpointID (0 itself is the
    // global read-only access).
    std::uint32_t LoginGroup = 0;
    // Report requests in flight, and how many may be ([Preferences] MaxRunningReportAllowed).
    int runningReports = 0;
    int maxRunningReports = 2;
    // [Preferences] ShowNumRows.
    int showNumRows = 0;
    // The Setup value `Components` (a decimal text; 0 when missing).
    std::uint32_t components = 0;
    // [Preferences] VTLServer: a dotted address or a host name, as long as it was written.
    std::string serverAddress = kDefaultServerAddress;
    // This console started the monitor service in this run.
    bool serviceJustStarted = false;
    // The server's bandwidth settings as this console last fetched or changed them.
    BandwidthConfig bandwidth;
};

// The console's one record.
ConsoleState& TheConsoleState();
// Back to the values of a fresh start (tests).
void ResetConsoleState();

// [Preferences] VTLServer of the console's settings file, "127.0.0.1" when it is missing or empty.
// A host name is kept whole, however long: users type full names such as monitor.example.com.
std::string ReadServerAddress(const std::string& settings_file = ".\\vtl.cfg");

// The Setup value `Components` read as a decimal number; 0 when it is missing.
std::uint32_t ReadComponents();

}  // namespace console
