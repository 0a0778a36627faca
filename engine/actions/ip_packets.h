#pragma once
// The IPv4 packets the blocking actions forge: TCP resets, the block page segment and the ICMP
// destination-unreachable message. Addresses are u32 values in network byte order (their memory
// form, as they stand in a packet); ports and sequence numbers are host numbers.
//
// IPv4 header of every forged packet (20 bytes):
//   0 0x45 | 1 TOS 0 | 2-3 total length | 4-5 identification | 6-7 flags, fragment 0 | 8 TTL |
//   9 protocol | 10-11 header checksum | 12-15 source | 16-19 destination
// The identification is the engine's frame counter stored in the machine's own byte order, as
// the system always did: little-endian on the machines it runs on, not network order.
//
// TCP header (20 bytes, no options):
//   0-1 source port | 2-3 destination port | 4-7 sequence | 8-11 acknowledgment | 12 0x50 |
//   13 flags | 14-15 window 0 | 16-17 checksum | 18-19 urgent 0
//
// ICMP destination unreachable:
//   0 type 3 | 1 code 2 | 2-3 checksum | 4-7 zero | the blocked packet's IP header | its first
//   8 payload bytes

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr std::size_t kIpv4HeaderSize = 20;
inline constexpr std::size_t kTcpHeaderSize = 20;
inline constexpr std::size_t kIcmpHeaderSize = 8;
inline constexpr std::size_t kTcpResetSize = kIpv4HeaderSize + kTcpHeaderSize;
// The blocked packet's payload bytes that an ICMP error quotes after its IP header.
inline constexpr std::size_t kIcmpQuotedPayload = 8;
static_assert(kTcpResetSize == 40);

inline constexpr std::uint8_t kProtocolIcmp = 1;
inline constexpr std::uint8_t kProtocolTcp = 6;
inline constexpr std::uint8_t kTtlTcp = 255;
inline constexpr std::uint8_t kTtlIcmp = 20;

inline constexpr std::uint8_t kTcpFlagFin = 0x01;
inline constexpr std::uint8_t kTcpFlagSyn = 0x02;
inline constexpr std::uint8_t kTcpFlagRst = 0x04;
inline constexpr std::uint8_t kTcpFlagPsh = 0x08;
inline constexpr std::uint8_t kTcpFlagAck = 0x10;

inline constexpr std::uint8_t kIcmpDestinationUnreachable = 3;
inline constexpr std::uint8_t kIcmpProtocolUnreachable = 2;

struct Ipv4Fields {
    std::uint16_t total_length = 0;
    std::uint16_t identification = 0;
    std::uint8_t ttl = 0;
    std::uint8_t protocol = 0;
    std::uint32_t source = 0;       // network byte order
    std::uint32_t destination = 0;  // network byte order
};

// Writes the 20-byte header with its checksum into out[0..19].
void WriteIpv4Header(std::uint8_t* out, const Ipv4Fields& fields);

// Both ends of a forged TCP segment.
struct TcpEnds {
    std::uint32_t source = 0;       // network byte order
    std::uint32_t destination = 0;  // network byte order
    std::uint16_t source_port = 0;
    std::uint16_t destination_port = 0;
};

// A reset: RST, plus ACK when the acknowledgment number is not 0; 40 bytes.
std::vector<std::uint8_t> BuildTcpReset(const TcpEnds& ends, std::uint32_t sequence,
                                        std::uint32_t acknowledgment, std::uint16_t identification);

// The block page as the server's last segment: FIN and PSH, plus ACK when the acknowledgment
// number is not 0, the page as payload; 40 bytes plus the page.
std::vector<std::uint8_t> BuildBlockPageSegment(const TcpEnds& ends, std::uint32_t sequence,
                                                std::uint32_t acknowledgment,
                                                std::uint16_t identification, std::string_view page);

// The destination-unreachable message from `local_address` to the blocked packet's source,
// quoting its IP header and its first 8 payload bytes (zeros where the capture holds fewer).
// Empty when `blocked` does not begin with a whole IPv4 header.
std::vector<std::uint8_t> BuildIcmpUnreachable(std::uint32_t local_address,
                                               std::span<const std::uint8_t> blocked,
                                               std::uint16_t identification);

}  // namespace engine
