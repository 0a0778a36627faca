#pragma once
// The engine's table of local subnets and the tests that tell local nodes from remote sites.
// The table is set once at start, but a playback header may replace it on one analysis thread
// while the other tests addresses: a replacement takes the lock exclusively and frees the old
// entries only after it has let go, so no test reads a freed table. The tests run for every
// captured frame, so each thread tests against its own copy of the entries, taken under the
// shared lock whenever the table's version has moved since the thread's last copy.

#include <atomic>
#include <cstdint>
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
    // The calling thread's copy of the entries, taken again when the table changed.
    const std::vector<Subnet>& ThreadCopy() const;
    // Under the exclusive lock: a version no table has had.
    void NewVersion();

    mutable std::shared_mutex lock_;
    std::vector<Subnet> entries_;
    std::atomic<uint64_t> version_{0};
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
