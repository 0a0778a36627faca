#pragma once
// The route tracer's probe: a 36-byte IPv4 packet carrying an ICMP echo request, sent as a raw
// frame through the capture channel to the hardware address of the traced node (or of the router
// towards it), and what the answers to it look like.
//
//   IPv4 header (20)  0 0x45 | 1 TOS 0 | 2-3 total length 36 (network order) |
//                     4-5 identification, the probe counter low byte first | 6-7 0 | 8 TTL |
//                     9 protocol 1 | 10-11 checksum | 12-15 the local address | 16-19 the node
//   ICMP echo (16)    0 type 8 | 1 code 0 | 2-3 checksum | 4-5 identifier (network order) |
//                     6-7 sequence = the probe slot (network order) | 8-15 the performance
//                     counter at sending, low byte first
//
// An answer counts when it is an echo reply (type 0) from the traced node, or a time-exceeded
// message (type 11, code 0) quoting the probe's IPv4 header and the first 8 bytes of its ICMP
// message; either way the identifier and the sequence number lead back to the probe.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace engine {

inline constexpr std::size_t kRouteProbeSize = 36;
inline constexpr std::size_t kRouteProbeIcmpSize = 16;
static_assert(kRouteProbeSize == 20 + kRouteProbeIcmpSize);

struct RouteProbeFields {
    uint16_t identification = 0;  // the IPv4 identification
    uint8_t ttl = 0;
    uint32_t source = 0;       // network byte order
    uint32_t destination = 0;  // network byte order
    uint16_t identifier = 0;   // the ICMP echo identifier
    uint16_t sequence = 0;     // the probe slot
    uint64_t counter = 0;      // the performance counter at sending
};

std::array<uint8_t, kRouteProbeSize> BuildRouteProbe(const RouteProbeFields& fields);

// What an answer tells of the probe it answers.
struct RouteProbeAnswer {
    uint32_t responder = 0;  // the answer's IPv4 source, network byte order
    bool echo_reply = false;  // the node itself answered (else a router's time-exceeded)
    uint16_t identifier = 0;
    uint16_t sequence = 0;
};

// Reads an IPv4 packet (from its header to the end of the captured bytes); none when it is not an
// echo reply or a time-exceeded message that quotes an echo, or is cut short.
std::optional<RouteProbeAnswer> ReadRouteProbeAnswer(std::span<const uint8_t> packet);

}  // namespace engine
