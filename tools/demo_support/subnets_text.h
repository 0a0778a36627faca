#pragma once
// The demo's --subnets list ("192.0.2.0/24,198.51.100.0/25") in the registry's `Subnets` form:
// entries "flag:address:mask", the flag in decimal, the address and the mask in hexadecimal as
// their network-order bytes read as a little-endian number (192.168.1.0/24 is "0:1a8c0:ffffff").
// Every network given is one of the monitored LAN's own (flag 0).

#include <optional>
#include <string>
#include <string_view>

namespace demo {

// None when an entry is not a dotted address with a prefix length of 0 to 32, or there is none.
std::optional<std::string> SubnetsValue(std::string_view list);

}  // namespace demo
