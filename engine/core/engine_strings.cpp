#include "engine/core/engine_strings.h"

#include <iterator>
#include <mutex>

#include "dblib/access_log_schema.h"
#include "dblib/network_map_schema.h"

namespace engine {
namespace {

// Sorted by identifier.
constexpr platform::strings::StringEntry kStrings[] = {
    {2, "Invalid Database File"},
    {3, "Unsupported database version"},
    {5, "Failed to open ID file"},
    {6, "Failed to load driver. Monitoring features are not active."},
    {7, "Unable to allocate buffers"},
    {10, "Failed to load blocking rules"},
    {11, "Connection to %s is not permitted"},
    {13, "Unable to load ratings - Unsupported ratings file version"},
    {14, "Unable to load ratings - Bad ratings file"},
    {15,
     "Vantrel cannot read your database files. Please delete your database files "
     "(vtldbase.vr*), and restart Vantrel."},
    {16, "Shutting down Vantrel on instructions of Policy Server"},
    {19, "Vantrel does not support Win32s."},
    {20, "Unable to locate vtltrnsp.dll. Monitoring features are not active."},
    {22,
     "This version of Vantrel can not be managed by Policy Server. Please upgrade to the latest "
     "version."},
    {23, "Unable to load ratings file."},
    {24, "Error opening packet dump file."},
    {25, "Bad format in packet file."},
    {26, "Error reading packet file."},
    {28, "Windows system call failed - See VTLDATA.LOG for details."},
    {29, "A maximum of 30 blocking rules may be defined."},
    {30, "Unable to load driver: Unknown error. Monitoring features are disabled."},
    {31, "Unable to load driver. %1. Monitoring features are disabled."},
    {32, "Not Rated;Neutral;Unproductive;Productive"},
    {34, "From Vantrel on %s: %s"},
    {37, "Failed to initialize network monitor"},
    {40, "%-30s usage %-20s exceeded threshold value of %s\n"},
    {41, "Total Usage"},
    {42, "Generating %s report (scheduled at %s)"},
    {43, "Error: can't create file %s."},
    {44, "created at: %s\r\n"},
    {45, "report from: %s to "},
    {46, "%s report is sent to %s at %s"},
    {47, "%s report is saved as %s at %s"},
    {48, "Error: No Email Address."},
    {49, "Generating %s alert (scheduled at %s)"},
    {50, "%s alert is sent at %s"},
    {51, "%s alert is saved as %s at %s"},
    {52, "Empty. No alert sent."},
    {55, "Internal cache initialization failed."},
    {56, "Database is empty."},
    {58, "Application"},
    {59, "Rating"},
    {60, "Category"},
    {64, "Name"},
    {65, "Time"},
    {66, "Volume"},
    {67, "Main Destination"},
    {68, "Cost"},
    {69, "Baseline"},
    {70, "Total"},
    {71, "IP"},
    {72, "MAC"},
    {73, "Date"},
    {74, "Hour"},
    {75, "Productive"},
    {76, "Unproductive"},
    {77, "Neutral"},
    {78, "Not Rated"},
    {79, "Share"},
    {80, "Top Talker"},
    {81, "URL"},
    {82, "Ratings update failed - connection closed unexpectedly."},
    {83, "Ratings update failed - Invalid response."},
    {85, "Ratings update failed - Invalid request."},
    {86, "No server specified for ratings update."},
    {87, "Site"},
    {88, "Card Maker"},
    {89, "Duration"},
    {90, "First Access"},
    {91, "Last Access"},
    {92, "Hits"},
    {93, "User"},
    {94, "Recipient"},
    {95, "Email Out"},
    {96, "Email In"},
    {97, "Vantrel on %s"},
    {98, "Not enough memory to generate report."},
    {99, "Unknown report type."},
    {100, "Unable to open socket"},
    {101, "Incoming/Outgoing"},
    {102, "Data/Network Overhead/Error"},
    {103, "Remote User"},
    {106, "Application"},
    {107, "Error Vol"},
    {108, "Error Vol %"},
    {109, "Throughput (kb/s)"},
    {111, "# of User"},
    {116, "Subject"},
    {1054, "Socket error %d."},
    {1055, "Connection refused"},
    {1056, "Unknown machine name."},
    {1057, dblib::kQueryAccessLogText},
    {1059,
     "HTTP/1.0 200 OK\r\nContent-type: text/html\r\nPragma: no-cache\r\n\r\n<HTML><TITLE>Connection "
     "Blocked</TITLE><BODY><p><center><b>%s</b></center><p></BODY></HTML>\r\n"},
    {1060, dblib::kQueryNetworkMapText},
};

}  // namespace

std::span<const platform::strings::StringEntry> EngineStringTable() { return kStrings; }

void RegisterEngineStrings() {
    static std::once_flag once;
    std::call_once(once, [] { platform::strings::RegisterStringTable(kEngineStrings, kStrings); });
}

std::optional<std::string_view> EngineStringText(unsigned id) {
    RegisterEngineStrings();
    return platform::strings::LoadString(kEngineStrings, id);
}

}  // namespace engine
