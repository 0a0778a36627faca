#include "engine/actions/captured_packet.h"

#include <cstring>

#include "engine/actions/ip_packets.h"

namespace engine {
namespace {

std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

std::uint32_t Be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::uint32_t Memory32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

std::optional<CapturedIpPacket> CapturedIpPacket::Parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kIpv4HeaderSize || (bytes[0] >> 4) != 4) return std::nullopt;
    const std::size_t header_length = static_cast<std::size_t>(bytes[0] & 0x0F) * 4;
    if (header_length < kIpv4HeaderSize || header_length > bytes.size()) return std::nullopt;
    return CapturedIpPacket(bytes, header_length);
}

std::uint16_t CapturedIpPacket::TotalLength() const { return Be16(bytes_.data() + 2); }
std::uint32_t CapturedIpPacket::Source() const { return Memory32(bytes_.data() + 12); }
std::uint32_t CapturedIpPacket::Destination() const { return Memory32(bytes_.data() + 16); }

std::optional<CapturedTcpSegment> CapturedIpPacket::Tcp() const {
    if (Protocol() != kProtocolTcp || bytes_.size() < header_length_ + kTcpHeaderSize) {
        return std::nullopt;
    }
    const std::uint8_t* tcp = bytes_.data() + header_length_;
    CapturedTcpSegment segment;
    segment.source_port = Be16(tcp);
    segment.destination_port = Be16(tcp + 2);
    segment.sequence = Be32(tcp + 4);
    segment.acknowledgment = Be32(tcp + 8);
    segment.flags = tcp[13];
    const std::size_t tcp_header_length = static_cast<std::size_t>(tcp[12] >> 4) * 4;
    const std::size_t headers = header_length_ + tcp_header_length;
    segment.payload_length = TotalLength() > headers ? static_cast<std::uint32_t>(TotalLength() - headers) : 0;
    return segment;
}

}  // namespace engine
