#pragma once
// Forward name resolution for the system's clients: a server named by a dotted IPv4 address or
// by a host name. One resolver is in force (the system's by default); tests install their own so
// that no query leaves the machine. Addresses are in network byte order.

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform::net {

// The address of a dotted IPv4 text ("a.b.c.d", each part 0-255); false for anything else.
bool ParseDottedAddress(std::string_view text, std::uint32_t* address);

// 0 with the first IPv4 address of a host name; 11001 when the name is unknown, 11002 when the
// resolver could not answer now, 11003 for another failure.
using HostResolver = std::function<int(std::string_view name, std::uint32_t* address)>;

// The address of a server name: the name itself when it is a dotted address, else the resolver's
// answer. Results as above.
int ResolveServerAddress(std::string_view name, std::uint32_t* address);

// Puts `resolver` in force (empty: the system's) and answers the one it replaces (empty for the
// system's).
HostResolver SetHostResolver(HostResolver resolver);

// Puts a resolver in force for a scope.
class ScopedHostResolver {
public:
    explicit ScopedHostResolver(HostResolver resolver) : previous_(SetHostResolver(std::move(resolver))) {}
    ~ScopedHostResolver() { SetHostResolver(std::move(previous_)); }
    ScopedHostResolver(const ScopedHostResolver&) = delete;
    ScopedHostResolver& operator=(const ScopedHostResolver&) = delete;

private:
    HostResolver previous_;
};

}  // namespace platform::net
