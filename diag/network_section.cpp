#include "diag/network_section.h"

#include <cstdio>
#include <cstring>

namespace diag {
namespace {

namespace net = platform::net;

constexpr char kHeading[] = "Network Interfaces";

std::string Flags(const net::Interface& iface) {
    std::string flags = iface.up ? "up" : "down";
    if (iface.loopback) flags += ", loopback";
    if (iface.point_to_point) flags += ", point-to-point";
    return flags;
}

}  // namespace

std::vector<std::string> NetworkSectionLines(const std::vector<net::Interface>& interfaces) {
    std::vector<std::string> lines{kHeading};
    char text[160];
    for (const net::Interface& iface : interfaces) {
        std::snprintf(text, sizeof(text), "Interface %s, Index %u: %s", iface.name.c_str(), iface.index,
                      Flags(iface).c_str());
        lines.push_back(text);
        if (iface.has_hardware_address) {
            const auto& a = iface.hardware_address;
            std::snprintf(text, sizeof(text), "    Hardware Address: %02X-%02X-%02X-%02X-%02X-%02X", a[0], a[1], a[2],
                          a[3], a[4], a[5]);
            lines.push_back(text);
        }
        for (const net::Ipv4Address& address : iface.addresses) {
            lines.push_back("    IP Address: " + net::FormatIpv4(address.address) +
                            "  Subnet Mask: " + net::FormatIpv4(address.mask));
        }
        if (iface.addresses.empty()) lines.push_back("    No IP Address");
        if (iface.default_gateway != 0) {
            lines.push_back("    Default Gateway: " + net::FormatIpv4(iface.default_gateway));
        }
    }
    return lines;
}

std::vector<std::string> NetworkSectionLines() {
    std::vector<net::Interface> interfaces;
    if (const int error = net::ListAllInterfaces(&interfaces); error != 0) {
        char text[160];
        std::snprintf(text, sizeof(text), "Error %d listing the network interfaces: %s", error, std::strerror(error));
        return {kHeading, text};
    }
    return NetworkSectionLines(interfaces);
}

}  // namespace diag
