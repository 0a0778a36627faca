// ResolvePendingAddress: one due machine asked in turn by NetBIOS (local machines), reverse
// DNS, and when neither names it, AppleTalk.

#include <atomic>

#include "engine/core/engine_settings.h"
#include "engine/identity/identity_tables.h"
#include "engine/names/name_messages.h"
#include "engine/names/name_queries.h"
#include "engine/names/name_store_seam.h"
#include "platform/net/name_services.h"

namespace engine {
namespace {

std::atomic<bool> g_active_queries{true};

bool ZeroMac(const uint8_t* mac) {
    if (!mac) return true;
    for (int i = 0; i < 6; ++i) {
        if (mac[i] != 0) return false;
    }
    return true;
}

}  // namespace

void SetActiveQueries(bool on) { g_active_queries.store(on, std::memory_order_relaxed); }
bool ActiveQueries() { return g_active_queries.load(std::memory_order_relaxed); }

void ResolvePendingAddress(uint32_t address, const uint8_t* mac, uint8_t node_flags) {
    if (!ActiveQueries()) return;
    const EngineSettings& s = Settings();
    NameStoreCalls& store = NameStoreSeam();
    const bool local = store.IsLocalAddress(address);

    // A node-status answer is stored by the parser of the captured reply, user included.
    if ((s.NameDiscoveryNetBIOSMachine || s.NameDiscoveryNetBIOSUser) && local &&
        QueryNodeStatus(address, mac)) {
        return;
    }

    std::string machine;
    if (s.EnableDNSQuery && s.NameDiscoveryDNS && address != 0 && address != 0xFFFFFFFFu) {
        std::string host;
        if (platform::net::CurrentNameServices().ReverseLookup(address, &host)) {
            machine = host.substr(0, kMachineNameMax);
            while (!machine.empty() && machine.back() == ' ') machine.pop_back();
        }
    }
    if (machine.empty()) {
        if (s.AT && !ZeroMac(mac)) SendNbpLookup(mac);
        return;
    }
    if (!local) {
        store.SetSiteName(address, machine);
        return;
    }
    std::string user;
    if (node_flags == 0 && s.NameDiscoveryNTDomainUser && store.LoggedOnUser(machine, user)) {
        store.SetNodeNames(address, mac, user, machine, store.Now() + store.UserQueryInterval(),
                           machine_level::kReverseDns, user_level::kDomainLogon, true);
        return;
    }
    store.SetNodeNames(address, mac, {}, machine, 0, machine_level::kReverseDns, user_level::kNone,
                       true);
}

}  // namespace engine
