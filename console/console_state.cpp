#include "console/console_state.h"

#include <cstdlib>

#include "platform/profile/profile.h"
#include "platform/registry/registry.h"

namespace console {

ConsoleState& TheConsoleState() {
    static ConsoleState state;
    return state;
}

void ResetConsoleState() { TheConsoleState() = ConsoleState{}; }

std::string ReadServerAddress(const std::string& settings_file) {
    const std::string name =
        platform::profile::Profile(settings_file).GetString("Preferences", "VTLServer", kDefaultServerAddress);
    return name.empty() ? std::string(kDefaultServerAddress) : name;
}

std::uint32_t ReadComponents() {
    namespace registry = platform::registry;
    registry::Key setup;
    if (registry::Key::Open(registry::kSetupKey, &setup) != registry::Error::kSuccess) return 0;
    if (const auto text = setup.GetString("Components")) {
        return static_cast<std::uint32_t>(std::strtoul(text->c_str(), nullptr, 10));
    }
    return setup.GetDword("Components").value_or(0);
}

}  // namespace console
