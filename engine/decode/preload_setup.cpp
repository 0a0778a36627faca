#include "engine/decode/preload_setup.h"

#include <cstring>

#include "engine/categories/preload_switches_seam.h"
#include "engine/identity/preload_sites_seam.h"
#include "engine/tables/preload_cache.h"
#include "engine/tables/table_sizes.h"
#include "platform/profile/profile.h"

namespace engine {

namespace {

// 127.0.0.0 in memory form: sites there stand for no real address.
uint32_t LoopbackNetwork() {
    const uint8_t bytes[4] = {127, 0, 0, 0};
    uint32_t address;
    std::memcpy(&address, bytes, sizeof address);
    return address;
}

int32_t Preloaded(bool wanted, uint32_t count) {
    return wanted ? static_cast<int32_t>(count) : 0;
}

}  // namespace

bool PreloadEnabled(const std::string& settings_file) {
    if (settings_file.empty()) return false;
    return platform::profile::Profile(settings_file).GetInt("PreLoad", "Enable", 0) != 0;
}

bool SetUpPreloadCache(PreloadCache& cache, int32_t net_size) {
    PreloadSwitchCalls& switches = PreloadSwitchesSeam();
    PreloadSiteCalls& sites = PreloadSitesSeam();
    const bool addresses = switches.IsPreloadAddresses();
    const bool names = switches.IsPreloadNames();
    const PreloadSiteCounts counts = sites.PreloadCounts();
    const int32_t preloaded_addresses = Preloaded(addresses, counts.addresses);
    const int32_t preloaded_names = Preloaded(names, counts.names);

    // A map that cannot be had stays without slots: its lookups then always go to the identity
    // tables.
    cache.InitAddressMap(preloaded_addresses);
    cache.InitNameMap(preloaded_names);
    if (!cache.connection_table().Init(ConnectionTableCapacity(net_size))) return false;
    if (preloaded_addresses == 0 && preloaded_names == 0) return true;

    const uint32_t loopback = LoopbackNetwork();
    const uint32_t count = sites.GetRemoteIDCount();
    PreloadSite site;
    for (uint32_t number = 1; number <= count; ++number) {
        if (!sites.ReadRemoteSite(number, site) || !switches.IsPreloadCategory(site.category)) continue;
        if (preloaded_addresses != 0 && site.address != 0 && site.address != loopback)
            cache.PreloadAddress(site.address, site.id);
        if (preloaded_names != 0 && !site.name.empty()) cache.PreloadName(site.name, site.id);
    }
    return true;
}

}  // namespace engine
