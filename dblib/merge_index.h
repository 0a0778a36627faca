#pragma once
// What a merge keeps while it adds one database (the source) to another (the destination):
//   - the identity merge maps (IDMergeMap), one per identity table, from a source id to the
//     destination's id of the same machine, user or site; a number a map does not hold maps to 0;
//   - the merge indexes, one per table, that find a destination entry matching a source entry:
//     users by upper-cased name (IDIndex), sites by name and then address (AddressIDIndex),
//     machines by name, IP address, IPX network and MAC address in that order (MachineIDIndex).
// Both are process-wide and reset by every merge: one merge at a time per process, without locks.
// The group import uses AddressIDIndex and MachineIDIndex objects of its own.
//
// Entries are the byte records of identity_entries.h; an index reads the name (the leading
// NUL-terminated text of the entry's name field) and the numbers at their offsets.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

namespace dblib {

class IDMergeMap {
public:
    void Clear() { map_.clear(); }
    // A number put again maps to the later value.
    void Put(uint32_t source_id, uint32_t destination_id) { map_[source_id] = destination_id; }
    // 0 for a number the map does not hold.
    uint32_t Map(uint32_t source_id) const;
    size_t Size() const { return map_.size(); }

private:
    std::unordered_map<uint32_t, uint32_t> map_;
};

class MergeIndex {
public:
    virtual ~MergeIndex() = default;
    // Stores every key of `entry` for `id`, zero values and empty names included; a key stored
    // again points to the later id.
    virtual void Add(uint32_t id, std::span<const uint8_t> entry) = 0;
    // The id of a stored entry matching `entry`, 0 when none.
    virtual uint32_t Find(std::span<const uint8_t> entry) const = 0;
    virtual void Clear() = 0;
};

// By name, upper-cased. `name_size` is the size of the entry's name field.
class IDIndex : public MergeIndex {
public:
    explicit IDIndex(size_t name_size = 16) : name_size_(name_size) {}
    void Add(uint32_t id, std::span<const uint8_t> entry) override;
    uint32_t Find(std::span<const uint8_t> entry) const override;
    void Clear() override;

protected:
    std::string Name(std::span<const uint8_t> entry) const;
    uint32_t FindName(std::span<const uint8_t> entry) const;

private:
    size_t name_size_;
    std::unordered_map<std::string, uint32_t> names_;
};

// By name, and by the u32 address at offset 40 when the name is empty or unknown.
class AddressIDIndex : public IDIndex {
public:
    AddressIDIndex() : IDIndex(40) {}
    void Add(uint32_t id, std::span<const uint8_t> entry) override;
    uint32_t Find(std::span<const uint8_t> entry) const override;
    void Clear() override;

protected:
    // 0 when the entry is too short to hold an address; `found` says whether it held one.
    static uint32_t Address(std::span<const uint8_t> entry, bool* found = nullptr);
    uint32_t FindAddress(uint32_t address) const;

private:
    std::unordered_map<uint32_t, uint32_t> addresses_;
};

// By name; then, while nothing was found, by IP address (offset 40) when not 0, by IPX network
// (offset 50) when not 0, by MAC address (offset 44) when not all zero.
class MachineIDIndex : public AddressIDIndex {
public:
    void Add(uint32_t id, std::span<const uint8_t> entry) override;
    uint32_t Find(std::span<const uint8_t> entry) const override;
    void Clear() override;

private:
    using Mac = std::array<uint8_t, 6>;
    struct MacHash {
        size_t operator()(const Mac& mac) const;
    };
    std::unordered_map<uint32_t, uint32_t> ipx_networks_;
    std::unordered_map<Mac, uint32_t, MacHash> macs_;
};

// The process-wide map and index of identity table `table` (0 remote sites, 1 machines, 2 users).
IDMergeMap& MergeMap(int table);
MergeIndex& MergeIndexOf(int table);

// Clears the three maps, gives each the pair 0 -> 0, and clears the three indexes.
void ResetMergeState();

// The destination's EndpointID of a source EndpointID x, through the maps: a remote site
// (bit 31 set) as (remote map of the low 31 bits) | 0x80000000; otherwise the user map of bits
// 16-30 in the high half and the machine map of the low 16 bits in the low half.
uint32_t RewriteEndpointID(uint32_t source_id);

}  // namespace dblib
