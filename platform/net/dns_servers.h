#pragma once
// The machine's DNS servers, as the console asks them directly for a domain's mail exchangers.
// Addresses are u32 values in network byte order, as the rest of this layer gives them.

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::net {

// The IPv4 name servers of /etc/resolv.conf in the order its "nameserver" lines give them;
// empty when it names none or cannot be read.
std::vector<uint32_t> GetDnsServers();

// The same from a resolv.conf text: the word after "nameserver" at the start of a line, when it is
// a dotted IPv4 address. Comment lines (";" or "#"), other keywords and IPv6 servers are skipped.
std::vector<uint32_t> ParseResolvConf(std::string_view text);

// Makes GetDnsServers return the given list while it lives; the list in force before comes back
// at its end.
class ScopedDnsServers {
public:
    explicit ScopedDnsServers(std::vector<uint32_t> servers);
    ~ScopedDnsServers();
    ScopedDnsServers(const ScopedDnsServers&) = delete;
    ScopedDnsServers& operator=(const ScopedDnsServers&) = delete;

private:
    bool had_previous_ = false;
    std::vector<uint32_t> previous_;
};

}  // namespace platform::net
