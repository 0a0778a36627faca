#pragma once
// The project's own frame generator for the decoder's tests, its fuzz seeds and its benchmark:
// frames built byte by byte from the layouts of each medium and protocol, so that a test states
// the fields it cares about and gets every other byte right.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace test_frames {

using Bytes = std::vector<uint8_t>;
using Mac = std::array<uint8_t, 6>;

Bytes Join(std::initializer_list<std::span<const uint8_t>> parts);
Bytes Text(std::string_view text);

// Addresses.
uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d);  // memory form (network order bytes)
Mac MacOf(uint8_t last);                                   // 02:00:00:00:00:last

// Link layers. `rest` is everything after the link header.
Bytes EthernetII(const Mac& dst, const Mac& src, uint16_t type, std::span<const uint8_t> rest);
// 802.3 frame: the length field holds rest's size (which must be 1500 or less).
Bytes Ethernet8023(const Mac& dst, const Mac& src, std::span<const uint8_t> rest);
// Token Ring: access control, frame control, addresses; a routing field (with its length in the
// low 5 bits of its first byte) sets bit 7 of the source's first byte.
Bytes TokenRing(uint8_t frame_control, const Mac& dst, const Mac& src,
                std::span<const uint8_t> routing, std::span<const uint8_t> rest);
Bytes Fddi(uint8_t frame_control, const Mac& dst, const Mac& src, std::span<const uint8_t> rest);

// 802.2 headers: DSAP, SSAP and a one-byte control field (0x03, unnumbered) or a two-byte one.
Bytes Llc(uint8_t sap, bool two_byte_control = false);
Bytes Snap(uint16_t type, bool two_byte_control = false);

inline constexpr uint16_t kTypeIp = 0x0800;
inline constexpr uint16_t kTypeIpx = 0x8137;
inline constexpr uint16_t kTypeAppleTalk = 0x809B;
inline constexpr uint16_t kTypeArp = 0x0806;

// IPv4 with a correct total length; `options` (a multiple of 4 bytes) lengthens the header.
Bytes Ipv4(uint32_t src, uint32_t dst, uint8_t protocol, std::span<const uint8_t> transport,
           std::span<const uint8_t> options = {});
inline constexpr uint8_t kFin = 0x01, kSyn = 0x02, kRst = 0x04, kPsh = 0x08, kAck = 0x10;
Bytes Tcp(uint16_t src_port, uint16_t dst_port, uint8_t flags, std::span<const uint8_t> payload,
          uint32_t seq = 1000, uint32_t ack = 0, uint8_t data_offset_byte = 0x50);
Bytes Udp(uint16_t src_port, uint16_t dst_port, std::span<const uint8_t> payload);
Bytes Icmp(uint8_t type, uint8_t code, std::span<const uint8_t> rest = {});

struct IpxEnd {
    uint32_t network;  // written big-endian
    Mac node;
    uint16_t socket;
};
Bytes Ipx(uint8_t packet_type, const IpxEnd& dst, const IpxEnd& src, std::span<const uint8_t> payload);
// Long DDP header: hop count and length, checksum, networks, nodes, sockets, type.
Bytes Ddp(uint8_t dst_socket, uint8_t src_socket, uint8_t type, std::span<const uint8_t> payload);

// Whole frames for the common cases, on Ethernet II.
Bytes TcpFrame(const Mac& dst_mac, const Mac& src_mac, uint32_t src, uint32_t dst,
               uint16_t src_port, uint16_t dst_port, uint8_t flags,
               std::span<const uint8_t> payload = {});
Bytes UdpFrame(const Mac& dst_mac, const Mac& src_mac, uint32_t src, uint32_t dst,
               uint16_t src_port, uint16_t dst_port, std::span<const uint8_t> payload = {});

// A DNS reply to "www.example.com A?" with one answer: `address` (memory form).
Bytes DnsReply(uint32_t address);

}  // namespace test_frames
