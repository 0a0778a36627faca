#pragma once
// The system's own interface enumeration, behind the replaceable list of interfaces.h.

#include <vector>

#include "platform/net/interfaces.h"

namespace platform::net::detail {

// Interfaces from getifaddrs (flags, IPv4 addresses, hardware address) with the default gateways
// from the kernel's routing table (netlink). 0 or an errno.
int ReadSystemInterfaces(std::vector<Interface>* out);

}  // namespace platform::net::detail
