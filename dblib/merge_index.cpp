#include "dblib/merge_index.h"

#include <algorithm>
#include <cstring>

#include "dblib/identity_entries.h"

namespace dblib {
namespace {

uint32_t GetU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

constexpr size_t kAddressOffset = 40;
constexpr size_t kMacOffset = 44;
constexpr size_t kIpxOffset = 50;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

struct MergeState {
    std::array<IDMergeMap, kIDTableCount> maps;
    AddressIDIndex remote_index;
    MachineIDIndex machine_index;
    IDIndex user_index{16};
};

MergeState& State() {
    static MergeState state;
    return state;
}

}  // namespace

uint32_t IDMergeMap::Map(uint32_t source_id) const {
    const auto it = map_.find(source_id);
    return it == map_.end() ? 0 : it->second;
}

std::string IDIndex::Name(std::span<const uint8_t> entry) const {
    const size_t field = std::min(entry.size(), name_size_);
    const char* text = reinterpret_cast<const char*>(entry.data());
    std::string name(text, strnlen(text, field));
    std::transform(name.begin(), name.end(), name.begin(), Upper);
    return name;
}

void IDIndex::Add(uint32_t id, std::span<const uint8_t> entry) { names_[Name(entry)] = id; }

uint32_t IDIndex::FindName(std::span<const uint8_t> entry) const {
    const auto it = names_.find(Name(entry));
    return it == names_.end() ? 0 : it->second;
}

uint32_t IDIndex::Find(std::span<const uint8_t> entry) const { return FindName(entry); }

void IDIndex::Clear() { names_.clear(); }

uint32_t AddressIDIndex::Address(std::span<const uint8_t> entry, bool* found) {
    const bool has = entry.size() >= kAddressOffset + 4;
    if (found != nullptr) *found = has;
    return has ? GetU32(entry.data() + kAddressOffset) : 0;
}

void AddressIDIndex::Add(uint32_t id, std::span<const uint8_t> entry) {
    IDIndex::Add(id, entry);
    bool has = false;
    const uint32_t address = Address(entry, &has);
    if (has) addresses_[address] = id;
}

uint32_t AddressIDIndex::FindAddress(uint32_t address) const {
    const auto it = addresses_.find(address);
    return it == addresses_.end() ? 0 : it->second;
}

uint32_t AddressIDIndex::Find(std::span<const uint8_t> entry) const {
    uint32_t id = Name(entry).empty() ? 0 : FindName(entry);
    if (id == 0) {
        bool has = false;
        const uint32_t address = Address(entry, &has);
        if (has) id = FindAddress(address);
    }
    return id;
}

void AddressIDIndex::Clear() {
    IDIndex::Clear();
    addresses_.clear();
}

size_t MachineIDIndex::MacHash::operator()(const Mac& mac) const {
    uint64_t v = 0;
    for (uint8_t b : mac) v = v << 8 | b;
    return std::hash<uint64_t>{}(v);
}

void MachineIDIndex::Add(uint32_t id, std::span<const uint8_t> entry) {
    AddressIDIndex::Add(id, entry);
    if (entry.size() < kMachineIDEntrySize) return;
    ipx_networks_[GetU32(entry.data() + kIpxOffset)] = id;
    Mac mac;
    std::memcpy(mac.data(), entry.data() + kMacOffset, mac.size());
    macs_[mac] = id;
}

uint32_t MachineIDIndex::Find(std::span<const uint8_t> entry) const {
    uint32_t id = Name(entry).empty() ? 0 : FindName(entry);
    if (id == 0) {
        const uint32_t ip = Address(entry);
        if (ip != 0) id = FindAddress(ip);
    }
    if (entry.size() < kMachineIDEntrySize) return id;
    if (id == 0) {
        const uint32_t ipx = GetU32(entry.data() + kIpxOffset);
        if (ipx != 0) {
            const auto it = ipx_networks_.find(ipx);
            if (it != ipx_networks_.end()) id = it->second;
        }
    }
    if (id == 0) {
        Mac mac;
        std::memcpy(mac.data(), entry.data() + kMacOffset, mac.size());
        if (mac != Mac{}) {
            const auto it = macs_.find(mac);
            if (it != macs_.end()) id = it->second;
        }
    }
    return id;
}

void MachineIDIndex::Clear() {
    AddressIDIndex::Clear();
    ipx_networks_.clear();
    macs_.clear();
}

IDMergeMap& MergeMap(int table) { return State().maps.at(static_cast<size_t>(table)); }

MergeIndex& MergeIndexOf(int table) {
    MergeState& state = State();
    switch (table) {
        case kRemoteTable: return state.remote_index;
        case kMachineTable: return state.machine_index;
        default: return state.user_index;
    }
}

void ResetMergeState() {
    for (int table = 0; table < kIDTableCount; ++table) {
        MergeMap(table).Clear();
        MergeMap(table).Put(0, 0);
        MergeIndexOf(table).Clear();
    }
}

uint32_t RewriteEndpointID(uint32_t x) {
    if ((x & 0x80000000u) != 0) return MergeMap(kRemoteTable).Map(x & 0x7FFFFFFFu) | 0x80000000u;
    return MergeMap(kUserTable).Map((x >> 16) & 0x7FFFu) << 16 |
           (MergeMap(kMachineTable).Map(x & 0xFFFFu) & 0xFFFFu);
}

}  // namespace dblib
