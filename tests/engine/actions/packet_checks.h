#pragma once
// Independent checks of forged packets: the Internet checksum recomputed from the bytes, so a
// test does not trust the code under test to verify itself.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace test_actions {

// The ones'-complement sum of big-endian 16-bit words, folded; a region whose checksum field is
// right sums to 0xFFFF.
inline std::uint16_t OnesComplementSum(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) sum += (bytes[i] << 8) | bytes[i + 1];
    if (bytes.size() % 2) sum += bytes.back() << 8;
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(sum);
}

inline bool IpHeaderChecksumHolds(std::span<const std::uint8_t> ip) {
    const std::size_t header = (ip[0] & 0x0F) * 4u;
    return OnesComplementSum(ip.first(header)) == 0xFFFF;
}

// TCP checksum over the pseudo header and the segment that follows the IP header.
inline bool TcpChecksumHolds(std::span<const std::uint8_t> ip) {
    const std::size_t header = (ip[0] & 0x0F) * 4u;
    const std::size_t total = (ip[2] << 8) | ip[3];
    std::vector<std::uint8_t> pseudo(ip.begin() + 12, ip.begin() + 20);
    const std::size_t segment = total - header;
    pseudo.insert(pseudo.end(), {0, ip[9], static_cast<std::uint8_t>(segment >> 8),
                                 static_cast<std::uint8_t>(segment)});
    pseudo.insert(pseudo.end(), ip.begin() + header, ip.begin() + total);
    return OnesComplementSum(pseudo) == 0xFFFF;
}

inline bool IcmpChecksumHolds(std::span<const std::uint8_t> ip) {
    const std::size_t header = (ip[0] & 0x0F) * 4u;
    const std::size_t total = (ip[2] << 8) | ip[3];
    return OnesComplementSum(ip.subspan(header, total - header)) == 0xFFFF;
}

}  // namespace test_actions
