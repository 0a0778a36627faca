#pragma once
// The entries of the three identity tables as they cross the database interface: packed byte
// records, little-endian, addressed by table number (0 remote sites, 1 machines, 2 users) and an
// id counted from 1 (0 is "none").
//   RemoteIDEntry   0 char[40] name (NUL-terminated)   40 u32 address
//   MachineIDEntry  0 char[40] name   40 u32 IP address   44 u8[6] MAC address
//                  50 u32 IPX network   54 u32 last user (an id of table 2)   58 u32 source
//   UserIDEntry     0 char[16] name   16 4 bytes the library never sets

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace dblib {

inline constexpr int kRemoteTable = 0;
inline constexpr int kMachineTable = 1;
inline constexpr int kUserTable = 2;
inline constexpr int kIDTableCount = 3;

inline constexpr size_t kRemoteIDEntrySize = 44;
inline constexpr size_t kMachineIDEntrySize = 62;
inline constexpr size_t kUserIDEntrySize = 20;
// The largest entry buffer a reader of any table needs.
inline constexpr size_t kMaxIDEntrySize = 256;

struct [[gnu::packed]] RemoteIDEntry {
    char name[40];
    uint32_t address;
};
static_assert(sizeof(RemoteIDEntry) == kRemoteIDEntrySize);

struct [[gnu::packed]] MachineIDEntry {
    char name[40];
    uint32_t ip_address;
    uint8_t mac[6];
    uint32_t ipx_network;
    uint32_t last_user;
    uint32_t source;
};
static_assert(sizeof(MachineIDEntry) == kMachineIDEntrySize);

struct [[gnu::packed]] UserIDEntry {
    char name[16];
    uint8_t reserved[4];
};
static_assert(sizeof(UserIDEntry) == kUserIDEntrySize);

// The entry size of `table`, 0 for a number that names no table.
size_t IDEntrySize(int table);

void EncodeRemoteIDEntry(const RemoteIDEntry& entry, std::span<uint8_t, kRemoteIDEntrySize> out);
RemoteIDEntry DecodeRemoteIDEntry(std::span<const uint8_t, kRemoteIDEntrySize> in);
void EncodeMachineIDEntry(const MachineIDEntry& entry,
                          std::span<uint8_t, kMachineIDEntrySize> out);
MachineIDEntry DecodeMachineIDEntry(std::span<const uint8_t, kMachineIDEntrySize> in);
void EncodeUserIDEntry(const UserIDEntry& entry, std::span<uint8_t, kUserIDEntrySize> out);
UserIDEntry DecodeUserIDEntry(std::span<const uint8_t, kUserIDEntrySize> in);

}  // namespace dblib
