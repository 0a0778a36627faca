#include "engine/netmap/route_probe.h"

#include <cstring>

#include "engine/actions/ip_packets.h"
#include "engine/net/checksum.h"

namespace engine {

namespace {

constexpr uint8_t kEchoRequest = 8;
constexpr uint8_t kEchoReply = 0;
constexpr uint8_t kTimeExceeded = 11;
constexpr uint8_t kTtlExceededInTransit = 0;
constexpr size_t kIcmpHeader = 8;
constexpr size_t kMinimumIpHeader = 20;

void PutBe16(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value >> 8);
    out[1] = static_cast<uint8_t>(value);
}

uint16_t Be16(const uint8_t* in) { return static_cast<uint16_t>(in[0] << 8 | in[1]); }

// The header length of the IPv4 header at the start of `packet`; 0 when it is not one that fits.
size_t IpHeaderLength(std::span<const uint8_t> packet) {
    if (packet.size() < kMinimumIpHeader || (packet[0] >> 4) != 4) return 0;
    const size_t length = size_t{packet[0] & 0x0Fu} * 4;
    return length >= kMinimumIpHeader && length <= packet.size() ? length : 0;
}

}  // namespace

std::array<uint8_t, kRouteProbeSize> BuildRouteProbe(const RouteProbeFields& fields) {
    std::array<uint8_t, kRouteProbeSize> packet{};
    Ipv4Fields ip;
    ip.total_length = kRouteProbeSize;
    ip.identification = fields.identification;
    ip.ttl = fields.ttl;
    ip.protocol = kProtocolIcmp;
    ip.source = fields.source;
    ip.destination = fields.destination;
    WriteIpv4Header(packet.data(), ip);

    uint8_t* icmp = packet.data() + kIpv4HeaderSize;
    icmp[0] = kEchoRequest;
    icmp[1] = 0;
    PutBe16(icmp + 4, fields.identifier);
    PutBe16(icmp + 6, fields.sequence);
    for (int i = 0; i < 8; ++i) icmp[8 + i] = static_cast<uint8_t>(fields.counter >> (8 * i));
    // Stored as it comes, like every checksum of the forged frames.
    const uint16_t checksum = IpChecksum(icmp, kRouteProbeIcmpSize);
    std::memcpy(icmp + 2, &checksum, 2);
    return packet;
}

std::optional<RouteProbeAnswer> ReadRouteProbeAnswer(std::span<const uint8_t> packet) {
    const size_t header = IpHeaderLength(packet);
    if (header == 0 || packet.size() < header + kIcmpHeader) return std::nullopt;
    RouteProbeAnswer answer;
    std::memcpy(&answer.responder, packet.data() + 12, 4);
    const std::span<const uint8_t> icmp = packet.subspan(header);
    const uint8_t* echo = nullptr;
    if (icmp[0] == kEchoReply) {
        answer.echo_reply = true;
        echo = icmp.data();
    } else if (icmp[0] == kTimeExceeded && icmp[1] == kTtlExceededInTransit) {
        const std::span<const uint8_t> quoted = icmp.subspan(kIcmpHeader);
        const size_t quoted_header = IpHeaderLength(quoted);
        if (quoted_header == 0 || quoted.size() < quoted_header + kIcmpHeader) return std::nullopt;
        echo = quoted.data() + quoted_header;
        if (echo[0] != kEchoRequest) return std::nullopt;
    } else {
        return std::nullopt;
    }
    answer.identifier = Be16(echo + 4);
    answer.sequence = Be16(echo + 6);
    return answer;
}

}  // namespace engine
