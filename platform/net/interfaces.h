#pragma once
// The machine's network interfaces with their IPv4 addresses, as the engine, the capture driver
// host and the diagnostics program need them to pick an adapter, its subnets and its gateway.
// Addresses and masks are u32 values in network byte order, as they stand in a packet.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::net {

struct Ipv4Address {
    uint32_t address = 0;  // network byte order
    uint32_t mask = 0;     // network byte order
};

struct Interface {
    std::string name;
    unsigned index = 0;
    bool up = false;
    bool loopback = false;
    bool point_to_point = false;
    bool has_hardware_address = false;
    std::array<uint8_t, 6> hardware_address{};
    std::vector<Ipv4Address> addresses;  // in the order the system reports them
    uint32_t default_gateway = 0;        // network byte order; 0 = no default route through it
};

// Every interface the system reports, loopback and down ones included. 0, or the errno of the
// enumeration that failed.
int ListAllInterfaces(std::vector<Interface>* out);

// The interfaces that count as the machine's own: every Part that picks an adapter, a subnet or a
// local address takes them from here, so a loopback or down interface is never chosen.
// 0, or the errno of the enumeration that failed.
int MachineInterfaces(std::vector<Interface>* out);

// Dotted text of an address in network byte order, and the reverse (false when the text is not a
// dotted IPv4 address).
std::string FormatIpv4(uint32_t address);
bool ParseIpv4(const std::string& text, uint32_t* address);

// Replaces the system's interface list for the rest of the process, or until reset with an empty
// function. Tests use ScopedInterfaceList.
using InterfaceLister = std::function<int(std::vector<Interface>*)>;
void SetInterfaceLister(InterfaceLister lister);

// Makes ListAllInterfaces return the given list while it lives.
class ScopedInterfaceList {
public:
    explicit ScopedInterfaceList(std::vector<Interface> interfaces);
    ~ScopedInterfaceList();
    ScopedInterfaceList(const ScopedInterfaceList&) = delete;
    ScopedInterfaceList& operator=(const ScopedInterfaceList&) = delete;
};

}  // namespace platform::net
