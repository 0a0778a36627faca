#pragma once
// Made-up interface lists for the driver's adapter walk, with the address details (permanent or
// leased) that go with them.

#include <arpa/inet.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "platform/capture/address_details.h"
#include "platform/net/interfaces.h"

namespace driver_test {

struct FakeAddress {
    const char* address;
    const char* mask = "255.255.255.0";
    bool leased = false;  // held for a DHCP lease, not permanent
};

inline std::uint32_t Ipv4(const char* text) {
    std::uint32_t address = 0;
    platform::net::ParseIpv4(text, &address);
    return address;
}

inline platform::net::Interface FakeInterface(std::string name, unsigned index, std::vector<FakeAddress> addresses = {},
                                              bool up = true, bool loopback = false) {
    platform::net::Interface iface;
    iface.name = std::move(name);
    iface.index = index;
    iface.up = up;
    iface.loopback = loopback;
    iface.has_hardware_address = !loopback;
    iface.hardware_address = {0x02, 0x00, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(index)};
    for (const FakeAddress& a : addresses) iface.addresses.push_back({Ipv4(a.address), Ipv4(a.mask)});
    return iface;
}

// Answers the address details of the addresses listed as leased (not permanent); every other
// address is permanent; an address in `failing` cannot be read.
inline platform::capture::AddressDetailsReader FakeDetails(std::vector<std::string> leased,
                                                           std::vector<std::string> failing = {}) {
    return [leased, failing](const platform::net::Interface&, std::uint32_t address,
                             platform::capture::AddressDetails* out) {
        const std::string text = platform::net::FormatIpv4(address);
        for (const std::string& f : failing) {
            if (f == text) return EIO;
        }
        out->permanent = true;
        for (const std::string& l : leased) {
            if (l == text) out->permanent = false;
        }
        return 0;
    };
}

}  // namespace driver_test
