#include "engine/services/socket_status.h"

#include <atomic>
#include <string>

#include "engine/services/profile_numbers.h"
#include "platform/profile/profile.h"

namespace engine {
namespace {

constexpr char kSection[] = "SocketStatus";
constexpr char kSwitch[] = "ShowStatus";

std::atomic<bool> g_shown{false};

}  // namespace

void StartSocketStatus() {
    platform::profile::Profile ini(EngineSettingsPath());
    const std::int32_t show = ini.GetInt(kSection, kSwitch, 0);
    g_shown = show != 0;
    if (show == 0) return;
    ini.Edit([&](platform::profile::ProfileEdit& edit) {
        edit.DeleteSection(kSection);
        return edit.WriteString(kSection, kSwitch, std::to_string(show));
    });
}

bool SocketStatusShown() { return g_shown; }

void SetSocketStatus(int socket, std::string_view state) {
    if (!g_shown || socket < 0) return;
    platform::profile::Profile ini(EngineSettingsPath());
    const std::string key = std::to_string(socket);
    if (state.empty()) {
        ini.DeleteKey(kSection, key);
    } else {
        ini.WriteString(kSection, key, state);
    }
}

}  // namespace engine
