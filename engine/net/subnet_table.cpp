#include "engine/net/subnet_table.h"

#include <mutex>
#include <exception>

namespace engine {
namespace {

constexpr uint32_t kBroadcast = 0xFFFFFFFFu;

bool InEntry(const Subnet& e, uint32_t address) {
    return (address & e.mask) == (e.address & e.mask);
}

}  // namespace

bool SubnetTable::Set(const Subnet* entries, size_t n) {
    std::vector<Subnet> fresh;
    bool allocated = true;
    try {
        fresh.resize(n);
    } catch (const std::exception&) {  // no memory, or more entries than a vector holds
        allocated = false;
    }
    if (allocated) {
        size_t front = 0;
        size_t back = n;
        for (size_t i = 0; i < n; ++i) {
            if (entries[i].flag == 0) {
                fresh[front++] = entries[i];
            } else {
                fresh[--back] = entries[i];
            }
        }
    }
    {
        std::unique_lock<std::shared_mutex> hold(lock_);
        entries_.swap(fresh);
    }
    // The old entries are freed here, once no test can be reading them.
    return allocated;
}

size_t SubnetTable::Get(Subnet* out, size_t max) const {
    std::shared_lock<std::shared_mutex> hold(lock_);
    const size_t n = entries_.size() < max ? entries_.size() : max;
    for (size_t i = 0; i < n; ++i) out[i] = entries_[i];
    return entries_.size();
}

size_t SubnetTable::size() const {
    std::shared_lock<std::shared_mutex> hold(lock_);
    return entries_.size();
}

void SubnetTable::Clear() {
    std::vector<Subnet> old;
    std::unique_lock<std::shared_mutex> hold(lock_);
    entries_.swap(old);
}

bool SubnetTable::InAnyEntry(uint32_t address, bool own_only) const {
    if (address == 0 || address == kBroadcast) return true;
    std::shared_lock<std::shared_mutex> hold(lock_);
    for (const Subnet& e : entries_) {
        if (own_only && e.flag != 0) continue;
        if (InEntry(e, address)) return true;
    }
    return false;
}

bool SubnetTable::IsOwnNetworkAddress(uint32_t address) const { return InAnyEntry(address, true); }

bool SubnetTable::IsLocalAddress(uint32_t address) const { return InAnyEntry(address, false); }

bool SubnetTable::IsSubnetBroadcast(uint32_t address) const {
    std::shared_lock<std::shared_mutex> hold(lock_);
    for (const Subnet& e : entries_) {
        const uint32_t host_bits = ~e.mask;
        // A single-address entry (a /32 of a point-to-point link) has no host part and so no
        // broadcast address: its own address must stay a node.
        if (host_bits == 0) continue;
        if (InEntry(e, address) && (address & host_bits) == host_bits) return true;
    }
    return false;
}

SubnetTable& LocalSubnets() {
    static SubnetTable table;
    return table;
}

bool IsOwnNetworkAddress(uint32_t address) { return LocalSubnets().IsOwnNetworkAddress(address); }
bool IsLocalAddress(uint32_t address) { return LocalSubnets().IsLocalAddress(address); }
bool IsSubnetBroadcast(uint32_t address) { return LocalSubnets().IsSubnetBroadcast(address); }

}  // namespace engine
