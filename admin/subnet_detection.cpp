#include "admin/subnet_detection.h"

#include <cstdio>
#include <vector>

#include "admin/admin_setup.h"
#include "platform/net/interfaces.h"
#include "platform/runtime/machine_family.h"

namespace admin {
namespace {

std::string InterfaceNameOfAdapter(const std::string& adapter) {
    const size_t slash = adapter.rfind('\\');
    return slash == std::string::npos ? adapter : adapter.substr(slash + 1);
}

std::string ListingHardwareAddress(const platform::net::Interface& i) {
    if (!i.has_hardware_address) return "(none)";
    char text[24];
    const auto& h = i.hardware_address;
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", h[0], h[1], h[2], h[3], h[4], h[5]);
    return text;
}

void AddListingLine(std::string& text, const char* label, const std::string& value) {
    char line[96];
    std::snprintf(line, sizeof line, "    %-20s%s\n", label, value.c_str());
    text += line;
}

}  // namespace

int DetectSubnets(Subnet* entries, int max) {
    std::vector<platform::net::Interface> interfaces;
    if (platform::net::MachineInterfaces(&interfaces) != 0) return 0;
    std::string adapter;
    ReadSetupString(kAdapterNameValue, &adapter);
    const std::string wanted = InterfaceNameOfAdapter(adapter);
    const bool first_pair_only = platform::runtime::IsWindows95Family();

    for (const platform::net::Interface& i : interfaces) {
        if (!wanted.empty() && i.name != wanted) continue;
        std::vector<platform::net::Ipv4Address> pairs;
        for (const platform::net::Ipv4Address& a : i.addresses) {
            if (a.address != 0) pairs.push_back(a);
        }
        if (pairs.empty()) continue;
        if (first_pair_only) pairs.resize(1);
        for (size_t n = 0; n < pairs.size() && n < static_cast<size_t>(max > 0 ? max : 0); ++n) {
            entries[n] = Subnet{pairs[n].address, pairs[n].mask, 0};
        }
        return static_cast<int>(pairs.size());
    }
    return 0;
}

bool MachineIpConfigurationText(std::string* text) {
    text->clear();
    std::vector<platform::net::Interface> interfaces;
    if (platform::net::MachineInterfaces(&interfaces) != 0) return false;
    if (interfaces.empty()) {
        *text = "No network interface is up.\n";
        return true;
    }
    for (const platform::net::Interface& i : interfaces) {
        if (!text->empty()) *text += '\n';
        *text += i.name + "\n";
        AddListingLine(*text, "Hardware address", ListingHardwareAddress(i));
        if (i.addresses.empty()) AddListingLine(*text, "IP address", "(none)");
        for (const platform::net::Ipv4Address& a : i.addresses) {
            AddListingLine(*text, "IP address", platform::net::FormatIpv4(a.address));
            AddListingLine(*text, "Subnet mask", platform::net::FormatIpv4(a.mask));
        }
        AddListingLine(*text, "Default gateway",
                i.default_gateway != 0 ? platform::net::FormatIpv4(i.default_gateway) : std::string("(none)"));
    }
    return true;
}

}  // namespace admin
