#include "diag/subnet_list.h"

#include <cstring>

#include "include/vtldata/subnets_text.h"
#include "platform/net/interfaces.h"
#include "platform/registry/registry.h"
#include "platform/runtime/machine_family.h"

namespace diag {
namespace {

namespace net = platform::net;

// The first address of the interface `adapter_ip` names (of the first interface with an address
// when it is empty); none when there is no such interface.
std::optional<Subnet> AdapterSubnet(DiagReport& report, const std::string& adapter_ip) {
    std::vector<net::Interface> interfaces;
    if (const int error = net::MachineInterfaces(&interfaces); error != 0) {
        report.ReportLine("Error %d listing the network interfaces: %s", error, std::strerror(error));
        return std::nullopt;
    }
    std::uint32_t wanted = 0;
    if (!adapter_ip.empty() && !net::ParseIpv4(adapter_ip, &wanted)) {
        report.Line("Adapter not found");
        return std::nullopt;
    }
    for (const net::Interface& iface : interfaces) {
        if (iface.addresses.empty()) continue;
        bool matches = adapter_ip.empty();
        for (const net::Ipv4Address& address : iface.addresses) matches = matches || address.address == wanted;
        if (matches) return Subnet{iface.addresses.front().address, iface.addresses.front().mask, 0};
    }
    report.Line("Adapter not found");
    return std::nullopt;
}

}  // namespace

std::vector<Subnet> LoadSubnets(DiagReport& report, const std::optional<Subnet>& fallback) {
    platform::registry::Key setup;
    const bool has_setup = platform::registry::Key::Open(platform::registry::kSetupKey, &setup) ==
                           platform::fs::Error::kSuccess;
    std::vector<Subnet> subnets;
    if (has_setup) {
        if (const std::optional<std::string> text = setup.GetString("Subnets")) {
            subnets = vtldata::ParseSubnetsText(*text);
        }
    }
    if (!subnets.empty()) return subnets;

    if (platform::runtime::IsWindows95Family()) {
        if (fallback) subnets.push_back(*fallback);
        return subnets;
    }
    std::string adapter_ip;
    if (has_setup) adapter_ip = setup.GetString("AdapterIP").value_or("");
    if (const std::optional<Subnet> subnet = AdapterSubnet(report, adapter_ip)) subnets.push_back(*subnet);
    return subnets;
}

}  // namespace diag
