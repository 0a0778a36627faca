#include "drivers/nt/driver_settings.h"

#include "platform/registry/registry.h"

namespace driver {

DriverSettings ReadDriverSettings() {
    DriverSettings settings;
    platform::registry::Key setup;
    if (platform::registry::Key::Open(platform::registry::kSetupKey, &setup) != platform::fs::Error::kSuccess) {
        return settings;
    }
    auto dword = [&setup](const char* name, std::uint32_t fallback) {
        return setup.GetDword(name).value_or(fallback);
    };
    settings.medium = capture::MediumFromSettings(dword("TokenRing", 0) != 0, dword("FDDI", 0) != 0);
    settings.multi_cpu = dword("MultiCPU", settings.multi_cpu);
    settings.ipx = dword("IPX", settings.ipx);
    settings.apple_talk = dword("AppleTalk", settings.apple_talk);
    settings.http_only = dword("HttpOnly", settings.http_only);
    settings.diagnostic_mode = dword("DiagnosticMode", settings.diagnostic_mode);
    return settings;
}

}  // namespace driver
