#pragma once
// IPv4 addresses as the group and exclusion lists store them: the 32-bit value with the first
// octet in its lowest byte (the four octets in dotted order, read as a little-endian number).
// Ranges hold their edges and compare octet by octet, first octet most significant, which is not
// the order of the stored values: 10.0.1.255 lies between 10.0.1.250 and 10.0.2.5, although its
// stored value is the largest of the three.

#include <cstdint>

namespace user_groups {

// The stored address as a number that orders like the dotted text.
constexpr uint32_t AddressOrderKey(uint32_t stored) {
    return (stored & 0xFFu) << 24 | (stored & 0xFF00u) << 8 | (stored >> 8 & 0xFF00u) |
           stored >> 24;
}

// Whether low <= address <= high, all three stored addresses.
constexpr bool AddressInRange(uint32_t low, uint32_t high, uint32_t address) {
    const uint32_t key = AddressOrderKey(address);
    return AddressOrderKey(low) <= key && key <= AddressOrderKey(high);
}

// The stored form of the address a.b.c.d.
constexpr uint32_t StoredAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return uint32_t{a} | uint32_t{b} << 8 | uint32_t{c} << 16 | uint32_t{d} << 24;
}

}  // namespace user_groups
