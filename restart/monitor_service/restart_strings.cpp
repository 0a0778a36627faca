#include "restart/monitor_service/restart_strings.h"

#include <mutex>

namespace restart {
namespace {

// Sorted by identifier. Rows 1, 2 and 207 are kept with the table and not used.
constexpr platform::strings::StringEntry kStrings[] = {
    {kMsgRestartFailed, "Failed to restart Vantrel Monitor service."},
    {kMsgProductName, "Vantrel"},
    {kMsgCannotOpenService, "Unable to open monitor service - %s"},
    {kMsgInternalError, "Internal error."},
    {kMsgDatabaseInitFailed, "Failed to initialize database."},
    {kMsgRegistryError, "Registry error. Please check registry permissions."},
    {kMsgNetworkParameters,
     "Unable to detect network parameters. Please set network parameters manually."},
    {kMsgStartFailed, "Failed to start Monitor service - %s"},
    {kMsgStopFailed, "Failed to stop Monitor service - %s"},
};

}  // namespace

std::span<const platform::strings::StringEntry> RestartStringTable() { return kStrings; }

void RegisterRestartStrings() {
    static std::once_flag once;
    std::call_once(once, [] { platform::strings::RegisterStringTable(kRestartStrings, kStrings); });
}

std::string RestartString(uint32_t id) {
    RegisterRestartStrings();
    return std::string(platform::strings::LoadString(kRestartStrings, id).value_or(""));
}

std::string RestartStringWith(uint32_t id, std::string_view insert) {
    std::string text = RestartString(id);
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, insert);
    return text;
}

}  // namespace restart
