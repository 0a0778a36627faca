#include "engine/netmap/network_map_settings.h"

#include <atomic>

#include "engine/core/engine_settings.h"
#include "engine/core/time_now.h"
#include "platform/profile/profile.h"

namespace engine {

namespace {

constexpr char kSection[] = "Network Map";
constexpr uint64_t kSecondsPerDay = 86400;
constexpr int kUnread = -1;

std::atomic<bool> g_enable{true};
std::atomic<bool> g_map_locals{true};
std::atomic<bool> g_map_sites{false};
std::atomic<int> g_interval{kUnread};

platform::profile::Profile SettingsFile() { return platform::profile::Profile(Settings().SettingsFile); }

}  // namespace

void LoadNetworkMapSettings() {
    const platform::profile::Profile ini = SettingsFile();
    g_enable = ini.GetInt(kSection, "Enable", 1) != 0;
    g_map_locals = ini.GetInt(kSection, "Map Locals", 1) != 0;
    g_map_sites = ini.GetInt(kSection, "Map Sites", 0) != 0;
}

NetworkMapSwitches CurrentNetworkMapSwitches() {
    return NetworkMapSwitches{g_enable.load(), g_map_locals.load(), g_map_sites.load()};
}

bool IsRouteTraceDue(uint32_t last) {
    int interval = g_interval.load();
    if (interval == kUnread || interval == 0) {
        interval = SettingsFile().GetInt(kSection, "Interval", 7);
        g_interval = interval;
    }
    // Summed wide: a large interval must not wrap round into the past and make every node due.
    const int64_t due = int64_t{last} + int64_t{interval} * int64_t{kSecondsPerDay};
    return due < int64_t{GetTimeNow()};
}

void ForgetNetworkMapSettings() {
    g_enable = true;
    g_map_locals = true;
    g_map_sites = false;
    g_interval = kUnread;
}

}  // namespace engine
