#pragma once
// The engine's table of local subnets and the tests that tell local nodes from remote sites.
// The table is set once at start, but a playback header may replace it on one analysis thread
// while the other tests addresses: tests share a reader lock, a replacement takes it exclusively
// and frees the old entries only after it has let go, so no test reads a freed table.

#include <shared_mutex>
#include <vector>

#include "include/vtldata/vtldata.h"

namespace engine {

class SubnetTable {
public:
    // Replaces the entries: flag-0 entries in front in their order, the others from the back (so
    // they end up in reverse order). false when the entries cannot be allocated; the table is
    // then empty.
    bool Set(const Subnet* entries, size_t n);

    // Copies the first min(count, max) entries; returns the count.
    size_t Get(Subnet* out, size_t max) const;
    size_t size() const;

    bool IsOwnNetworkAddress(uint32_t address) const;
    bool IsLocalAddress(uint32_t address) const;
    bool IsSubnetBroadcast(uint32_t address) const;

    void Clear();

private:
    bool InAnyEntry(uint32_t address, bool own_only) const;

    mutable std::shared_mutex lock_;
    std::vector<Subnet> entries_;
};

// The engine-wide table.
SubnetTable& LocalSubnets();

// The tests the decoder, the identity tables and name discovery ask of the engine-wide table;
// addresses in network byte order. 0 and 255.255.255.255 count as local and own whatever the
// table holds.
bool IsOwnNetworkAddress(uint32_t address);
bool IsLocalAddress(uint32_t address);
bool IsSubnetBroadcast(uint32_t address);

}  // namespace engine
