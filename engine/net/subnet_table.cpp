#include "engine/net/subnet_table.h"

#include <mutex>
#include <exception>

namespace engine {
namespace {

constexpr uint32_t kBroadcast = 0xFFFFFFFFu;

bool InEntry(const Subnet& e, uint32_t address) {
    return (address & e.mask) == (e.address & e.mask);
}

// Versions are unique over every table of the process, so that a thread's copy of one table is
// never taken for another's that came to live at the same address.
std::atomic<uint64_t> g_last_version{0};

struct ThreadEntries {
    const SubnetTable* table = nullptr;
    uint64_t version = 0;
    std::vector<Subnet> entries;
};

}  // namespace

void SubnetTable::NewVersion() {
    version_.store(g_last_version.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_release);
}

const std::vector<Subnet>& SubnetTable::ThreadCopy() const {
    thread_local ThreadEntries copy;
    const uint64_t version = version_.load(std::memory_order_acquire);
    if (copy.table != this || copy.version != version) {
        std::shared_lock<std::shared_mutex> hold(lock_);
        copy.entries = entries_;
        copy.table = this;
        copy.version = version_.load(std::memory_order_relaxed);
    }
    return copy.entries;
}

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
        NewVersion();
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
    NewVersion();
}

bool SubnetTable::InAnyEntry(uint32_t address, bool own_only) const {
    if (address == 0 || address == kBroadcast) return true;
    for (const Subnet& e : ThreadCopy()) {
        if (own_only && e.flag != 0) continue;
        if (InEntry(e, address)) return true;
    }
    return false;
}

bool SubnetTable::IsOwnNetworkAddress(uint32_t address) const { return InAnyEntry(address, true); }

bool SubnetTable::IsLocalAddress(uint32_t address) const { return InAnyEntry(address, false); }

bool SubnetTable::IsSubnetBroadcast(uint32_t address) const {
    for (const Subnet& e : ThreadCopy()) {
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
