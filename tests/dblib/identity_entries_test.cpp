// The identity entries as packed little-endian byte records.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "dblib/identity_entries.h"

namespace dblib {
namespace {

std::string Bytes(std::span<const uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string Name(const char* text, size_t size) {
    std::string s(text);
    s.resize(size, '\0');
    return s;
}

TEST(IdentityEntries, RemoteEntryIsNameThenAddress) {
    RemoteIDEntry entry{};
    std::strcpy(entry.name, "www.example.org.");
    entry.address = 0x0A0B0C0D;
    std::array<uint8_t, kRemoteIDEntrySize> bytes{};
    EncodeRemoteIDEntry(entry, bytes);
    const std::string expected = Name("www.example.org.", 40) + "\x0D\x0C\x0B\x0A";
    EXPECT_EQ(Bytes(bytes), expected);
    const RemoteIDEntry back = DecodeRemoteIDEntry(bytes);
    EXPECT_STREQ(back.name, "www.example.org.");
    EXPECT_EQ(back.address, 0x0A0B0C0Du);
}

TEST(IdentityEntries, MachineEntryFieldsSitAtTheirOffsets) {
    MachineIDEntry entry{};
    std::strcpy(entry.name, "HOST1");
    entry.ip_address = 0x0100A8C0;
    const uint8_t mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::memcpy(entry.mac, mac, 6);
    entry.ipx_network = 0x01020304;
    entry.last_user = 9;
    entry.source = 0xFFFFFF83;
    std::array<uint8_t, kMachineIDEntrySize> bytes{};
    EncodeMachineIDEntry(entry, bytes);
    const std::string expected = Name("HOST1", 40) + std::string("\xC0\xA8\x00\x01", 4) +
                                 std::string("\x00\x11\x22\x33\x44\x55", 6) +
                                 "\x04\x03\x02\x01" + std::string("\x09\x00\x00\x00", 4) +
                                 "\x83\xFF\xFF\xFF";
    EXPECT_EQ(Bytes(bytes), expected);
    const MachineIDEntry back = DecodeMachineIDEntry(bytes);
    EXPECT_EQ(std::memcmp(&back, &entry, sizeof entry), 0);
}

TEST(IdentityEntries, UserEntryIsANameAndFourBytesKeptAsTheyAre) {
    UserIDEntry entry{};
    std::strcpy(entry.name, "ALICE");
    const uint8_t tail[4] = {1, 2, 3, 4};
    std::memcpy(entry.reserved, tail, 4);
    std::array<uint8_t, kUserIDEntrySize> bytes{};
    EncodeUserIDEntry(entry, bytes);
    EXPECT_EQ(Bytes(bytes), Name("ALICE", 16) + "\x01\x02\x03\x04");
    const UserIDEntry back = DecodeUserIDEntry(bytes);
    EXPECT_EQ(std::memcmp(&back, &entry, sizeof entry), 0);
}

TEST(IdentityEntries, EntrySizeByTable) {
    EXPECT_EQ(IDEntrySize(kRemoteTable), 44u);
    EXPECT_EQ(IDEntrySize(kMachineTable), 62u);
    EXPECT_EQ(IDEntrySize(kUserTable), 20u);
    EXPECT_EQ(IDEntrySize(3), 0u);
    EXPECT_EQ(IDEntrySize(-1), 0u);
}

}  // namespace
}  // namespace dblib
