#include "engine/actions/ip_packets.h"

#include <algorithm>
#include <cstring>

#include "engine/actions/captured_packet.h"
#include "engine/net/checksum.h"

namespace engine {
namespace {

constexpr std::uint8_t kVersionAndHeaderLength = 0x45;
constexpr std::uint8_t kTcpDataOffset = 0x50;  // 5 words: no options

void PutBe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}

void PutBe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The checksums come in the machine's byte order and are stored as they come.
void PutChecksum(std::uint8_t* p, std::uint16_t checksum) { std::memcpy(p, &checksum, 2); }

std::vector<std::uint8_t> BuildTcpSegment(const TcpEnds& ends, std::uint32_t sequence,
                                          std::uint32_t acknowledgment, std::uint8_t flags,
                                          std::uint16_t identification, std::string_view payload) {
    std::vector<std::uint8_t> packet(kTcpResetSize + payload.size());
    if (acknowledgment != 0) flags |= kTcpFlagAck;
    WriteIpv4Header(packet.data(), {.total_length = static_cast<std::uint16_t>(packet.size()),
                                    .identification = identification,
                                    .ttl = kTtlTcp,
                                    .protocol = kProtocolTcp,
                                    .source = ends.source,
                                    .destination = ends.destination});
    std::uint8_t* tcp = packet.data() + kIpv4HeaderSize;
    PutBe16(tcp + 0, ends.source_port);
    PutBe16(tcp + 2, ends.destination_port);
    PutBe32(tcp + 4, sequence);
    PutBe32(tcp + 8, acknowledgment);
    tcp[12] = kTcpDataOffset;
    tcp[13] = flags;
    std::copy(payload.begin(), payload.end(), tcp + kTcpHeaderSize);
    PutChecksum(tcp + 16, TcpChecksum(packet.data(), tcp, kTcpHeaderSize + payload.size()));
    return packet;
}

}  // namespace

void WriteIpv4Header(std::uint8_t* out, const Ipv4Fields& fields) {
    std::memset(out, 0, kIpv4HeaderSize);
    out[0] = kVersionAndHeaderLength;
    PutBe16(out + 2, fields.total_length);
    out[4] = static_cast<std::uint8_t>(fields.identification);
    out[5] = static_cast<std::uint8_t>(fields.identification >> 8);
    out[8] = fields.ttl;
    out[9] = fields.protocol;
    std::memcpy(out + 12, &fields.source, 4);
    std::memcpy(out + 16, &fields.destination, 4);
    PutChecksum(out + 10, IpChecksum(out, kIpv4HeaderSize));
}

std::vector<std::uint8_t> BuildTcpReset(const TcpEnds& ends, std::uint32_t sequence,
                                        std::uint32_t acknowledgment, std::uint16_t identification) {
    return BuildTcpSegment(ends, sequence, acknowledgment, kTcpFlagRst, identification, {});
}

std::vector<std::uint8_t> BuildBlockPageSegment(const TcpEnds& ends, std::uint32_t sequence,
                                                std::uint32_t acknowledgment,
                                                std::uint16_t identification, std::string_view page) {
    return BuildTcpSegment(ends, sequence, acknowledgment, kTcpFlagFin | kTcpFlagPsh,
                           identification, page);
}

std::vector<std::uint8_t> BuildIcmpUnreachable(std::uint32_t local_address,
                                               std::span<const std::uint8_t> blocked,
                                               std::uint16_t identification) {
    const auto packet_view = CapturedIpPacket::Parse(blocked);
    if (!packet_view) return {};
    const std::size_t header_length = packet_view->HeaderLength();
    const std::size_t quoted = header_length + kIcmpQuotedPayload;

    std::vector<std::uint8_t> packet(kIpv4HeaderSize + kIcmpHeaderSize + quoted);
    WriteIpv4Header(packet.data(), {.total_length = static_cast<std::uint16_t>(packet.size()),
                                    .identification = identification,
                                    .ttl = kTtlIcmp,
                                    .protocol = kProtocolIcmp,
                                    .source = local_address,
                                    .destination = packet_view->Source()});
    std::uint8_t* icmp = packet.data() + kIpv4HeaderSize;
    icmp[0] = kIcmpDestinationUnreachable;
    icmp[1] = kIcmpProtocolUnreachable;
    // A capture may hold fewer than 8 payload bytes (a short datagram, a cut record): the rest of
    // the quote stays zero rather than reaching past the captured bytes.
    const std::size_t available = std::min(quoted, blocked.size());
    std::copy_n(blocked.begin(), available, icmp + kIcmpHeaderSize);
    PutChecksum(icmp + 2, IpChecksum(icmp, kIcmpHeaderSize + quoted));
    return packet;
}

}  // namespace engine
