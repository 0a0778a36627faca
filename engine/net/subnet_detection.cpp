#include "engine/net/subnet_detection.h"

#include <string>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/net/local_addresses.h"
#include "platform/net/interfaces.h"
#include "platform/runtime/machine_family.h"

namespace engine {
namespace {

int LookupTransportNetwork(Subnet* out, int max) {
    const TransportNetwork reported = ReportedTransportNetwork();
    if (reported.network == 0 && reported.mask == 0) return 0;
    if (max > 0) out[0] = Subnet{reported.network, reported.mask, 0};
    return 1;
}

// An adapter named the way the registry held it ("\Device\NE20001") is the part after the last
// backslash.
std::string AdapterBaseName(const std::string& name) {
    const size_t slash = name.rfind('\\');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

int LookupSubnets(Subnet* out, int max) {
    if (platform::runtime::IsWindows95Family()) return LookupTransportNetwork(out, max);

    std::vector<platform::net::Interface> interfaces;
    if (const int error = platform::net::MachineInterfaces(&interfaces); error != 0) {
        LogSystemError(kSpineUnit, __LINE__, error);
        return 0;
    }

    const EngineSettings& settings = Settings();
    const std::string wanted_name = AdapterBaseName(settings.AdapterName);
    uint32_t wanted_address = 0;
    const bool by_address = !settings.AdapterIP.empty();
    if (by_address && !platform::net::ParseIpv4(settings.AdapterIP, &wanted_address)) {
        WriteLog("Adapter not found");
        return 0;
    }

    for (const platform::net::Interface& adapter : interfaces) {
        if (!wanted_name.empty() && adapter.name != wanted_name) continue;
        bool found = false;
        int stored = 0;
        uint32_t last_address = 0;
        for (const platform::net::Ipv4Address& a : adapter.addresses) {
            if (stored < max) out[stored] = Subnet{a.address, a.mask, 0};
            ++stored;
            if (by_address) {
                if (a.address == wanted_address) found = true;
            } else {
                found = true;
                last_address = a.address;
            }
        }
        if (!found) continue;
        if (!by_address) SetLocalAddress(last_address);
        if (adapter.default_gateway != 0) SetDefaultGateway(adapter.default_gateway);
        return stored < max ? stored : max;
    }
    WriteLog("Adapter not found");
    return 0;
}

}  // namespace engine
