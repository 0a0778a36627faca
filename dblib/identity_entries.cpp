#include "dblib/identity_entries.h"

#include <cstring>

namespace dblib {
namespace {

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

size_t IDEntrySize(int table) {
    switch (table) {
        case kRemoteTable: return kRemoteIDEntrySize;
        case kMachineTable: return kMachineIDEntrySize;
        case kUserTable: return kUserIDEntrySize;
        default: return 0;
    }
}

void EncodeRemoteIDEntry(const RemoteIDEntry& entry, std::span<uint8_t, kRemoteIDEntrySize> out) {
    std::memcpy(out.data(), entry.name, sizeof entry.name);
    PutU32(out.data() + 40, entry.address);
}

RemoteIDEntry DecodeRemoteIDEntry(std::span<const uint8_t, kRemoteIDEntrySize> in) {
    RemoteIDEntry entry{};
    std::memcpy(entry.name, in.data(), sizeof entry.name);
    entry.address = GetU32(in.data() + 40);
    return entry;
}

void EncodeMachineIDEntry(const MachineIDEntry& entry,
                          std::span<uint8_t, kMachineIDEntrySize> out) {
    std::memcpy(out.data(), entry.name, sizeof entry.name);
    PutU32(out.data() + 40, entry.ip_address);
    std::memcpy(out.data() + 44, entry.mac, sizeof entry.mac);
    PutU32(out.data() + 50, entry.ipx_network);
    PutU32(out.data() + 54, entry.last_user);
    PutU32(out.data() + 58, entry.source);
}

MachineIDEntry DecodeMachineIDEntry(std::span<const uint8_t, kMachineIDEntrySize> in) {
    MachineIDEntry entry{};
    std::memcpy(entry.name, in.data(), sizeof entry.name);
    entry.ip_address = GetU32(in.data() + 40);
    std::memcpy(entry.mac, in.data() + 44, sizeof entry.mac);
    entry.ipx_network = GetU32(in.data() + 50);
    entry.last_user = GetU32(in.data() + 54);
    entry.source = GetU32(in.data() + 58);
    return entry;
}

void EncodeUserIDEntry(const UserIDEntry& entry, std::span<uint8_t, kUserIDEntrySize> out) {
    std::memcpy(out.data(), entry.name, sizeof entry.name);
    std::memcpy(out.data() + 16, entry.reserved, sizeof entry.reserved);
}

UserIDEntry DecodeUserIDEntry(std::span<const uint8_t, kUserIDEntrySize> in) {
    UserIDEntry entry{};
    std::memcpy(entry.name, in.data(), sizeof entry.name);
    std::memcpy(entry.reserved, in.data() + 16, sizeof entry.reserved);
    return entry;
}

}  // namespace dblib
