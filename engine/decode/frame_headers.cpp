#include "engine/decode/frame_headers.h"

#include <cstddef>

#include "platform/log/debug_trace.h"

namespace engine {

namespace {

constexpr uint16_t kEtherTypeIp = 0x0800;
constexpr uint16_t kEtherTypeIpx = 0x8137;
constexpr uint16_t kEtherTypeAppleTalk = 0x809B;
// Type-or-length values up to this are 802.3 lengths.
constexpr uint16_t kMaxFrameLength = 1500;

using capture::kEthernetHeaderLength;
using capture::kFddiHeaderLength;
using capture::kTokenRingHeaderLength;  // without the routing information
constexpr uint8_t kSourceRouted = 0x80;

constexpr uint8_t kSapIp = 0x06;
constexpr uint8_t kSapSnap = 0xAA;
constexpr uint8_t kSapIpx = 0xE0;

constexpr size_t kIpMinHeader = 20;
constexpr size_t kTcpFlagsEnd = 14;  // ports, sequence numbers, data offset and flags
constexpr size_t kUdpHeader = 8;
constexpr size_t kIpxHeader = 30;
constexpr size_t kDdpLongHeader = 13;
constexpr uint8_t kIpxPacketSpx = 5;

static_assert(kHardwareAddressSize == 6 && kIpxAddressSize == 10);

enum class Network { kUnknown, kIp, kIpx, kAppleTalk };

uint16_t LoadBe16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

Network NetworkOfType(uint16_t type) {
    switch (type) {
        case kEtherTypeIp: return Network::kIp;
        case kEtherTypeIpx: return Network::kIpx;
        case kEtherTypeAppleTalk: return Network::kAppleTalk;
        default: return Network::kUnknown;
    }
}

// Unknown types and DSAPs are worth a line in the debugger's output when tracing is on.
Network TraceUnknown(int line) {
    platform::log::TraceSourceLine(1, "frame_headers", line);
    return Network::kUnknown;
}

// The 802.2 header at `llc`: sets `net` to the network header that follows it. The control field
// is one byte when its low two bits are both set (unnumbered), else two.
Network ParseLlc(const uint8_t* b, size_t size, size_t llc, size_t& net) {
    if (llc + 3 > size) return Network::kUnknown;
    const size_t control = (b[llc + 2] & 0x03) == 0x03 ? 1 : 2;
    const size_t after_control = llc + 2 + control;
    switch (b[llc] & 0xFE) {
        case kSapIp:
            net = after_control;
            return Network::kIp;
        case kSapIpx:
            net = after_control;
            return Network::kIpx;
        case kSapSnap: {
            const size_t type_at = after_control + 3;  // after the OUI
            if (type_at + 2 > size) return Network::kUnknown;
            net = type_at + 2;
            const Network network = NetworkOfType(LoadBe16(b + type_at));
            return network == Network::kUnknown ? TraceUnknown(__LINE__) : network;
        }
        default:
            return TraceUnknown(__LINE__);
    }
}

bool IsZeroAddress(const uint8_t* a) {
    for (size_t i = 0; i < kHardwareAddressSize; ++i) {
        if (a[i] != 0) return false;
    }
    return true;
}

bool ParseIp(uint8_t* b, size_t size, size_t net, ParsedFrame& out) {
    if (net + kIpMinHeader > size) return false;
    const size_t header_length = static_cast<size_t>(b[net] & 0x0F) * 4;
    if (header_length < kIpMinHeader) return false;
    const size_t transport = net + header_length;
    if (transport > size) return false;
    out.protocol = b[net + 9];
    out.src_net = b + net + 12;
    out.dst_net = b + net + 16;
    out.transport_header = b + transport;
    switch (out.protocol) {
        case kIpProtocolTcp: {
            if (transport + kTcpFlagsEnd > size) return false;
            if (b[transport + 13] & kTcpRst) return false;
            out.kind = frame_kind::kTcp;
            const uint8_t data_offset = b[transport + 12];
            if (data_offset < 16) {
                // No header length to go by: the payload is taken at the header, without ports.
                out.payload = b + transport;
                return true;
            }
            const size_t payload = transport + static_cast<size_t>(data_offset >> 4) * 4;
            if (payload > size) return false;
            out.payload = b + payload;
            break;
        }
        case kIpProtocolUdp:
            if (transport + kUdpHeader > size) return false;
            out.kind = frame_kind::kUdp;
            out.payload = b + transport + kUdpHeader;
            break;
        case kIpProtocolIcmp:
            if (transport + 1 > size) return false;  // the message type is the service value
            out.kind = frame_kind::kIcmp;
            out.payload = b + transport;
            return true;
        default:
            out.kind = frame_kind::kOtherIp;
            out.payload = b + transport;
            return true;
    }
    out.has_ports = true;
    out.src_port = LoadBe16(b + transport);
    out.dst_port = LoadBe16(b + transport + 2);
    return true;
}

bool ParseIpx(uint8_t* b, size_t size, size_t net, ParsedFrame& out) {
    if (net + kIpxHeader > size) return false;
    out.kind = b[net + 5] == kIpxPacketSpx ? frame_kind::kSpx : frame_kind::kIpx;
    out.dst_net = b + net + 6;
    out.src_net = b + net + 18;
    out.has_ports = true;
    out.dst_port = LoadBe16(b + net + 16);
    out.src_port = LoadBe16(b + net + 28);
    out.payload = b + net + kIpxHeader;
    return true;
}

bool ParseDdp(uint8_t* b, size_t size, size_t net, ParsedFrame& out) {
    if (net + kDdpLongHeader > size) return false;
    out.kind = frame_kind::kAppleTalk;
    out.protocol = b[net + 12];
    out.has_ports = true;
    out.dst_port = b[net + 10];
    out.src_port = b[net + 11];
    out.payload = b + net + kDdpLongHeader;
    return true;
}

}  // namespace

bool ParseFrameHeaders(std::span<uint8_t> captured, const FrameSettings& settings, ParsedFrame& out) {
    out = ParsedFrame{};
    uint8_t* const b = captured.data();
    const size_t size = captured.size();

    size_t link_end = 0;  // first byte after the link header
    size_t net = 0;       // the network header
    bool llc = false;     // an 802.2 header follows the link header
    Network network = Network::kUnknown;
    switch (settings.medium) {
        case capture::Medium::Ethernet: {
            if (size < kEthernetHeaderLength) return false;
            out.dst_hw = b;
            out.src_hw = b + 6;
            link_end = kEthernetHeaderLength;
            const uint16_t type = LoadBe16(b + 12);
            if (type <= kMaxFrameLength) {
                // 802.3: raw IPX begins with its checksum field, always FF FF; else 802.2.
                if (size >= kEthernetHeaderLength + 2 && b[14] == 0xFF && b[15] == 0xFF) {
                    network = Network::kIpx;
                    net = kEthernetHeaderLength;
                } else {
                    llc = true;
                }
            } else {
                network = NetworkOfType(type);
                net = kEthernetHeaderLength;
                if (network == Network::kUnknown) TraceUnknown(__LINE__);
            }
            break;
        }
        case capture::Medium::TokenRing: {
            if (size < kTokenRingHeaderLength) return false;
            if ((b[1] & 0xC0) != 0x40) return false;  // MAC frames carry no LLC data
            out.dst_hw = b + 2;
            out.src_hw = b + 8;
            link_end = kTokenRingHeaderLength;
            if (b[8] & kSourceRouted) {
                // The routing indicator is not part of the station's address.
                b[8] &= static_cast<uint8_t>(~kSourceRouted);
                if (size <= kTokenRingHeaderLength) return false;
                link_end += b[kTokenRingHeaderLength] & 0x1F;
            }
            llc = true;
            break;
        }
        case capture::Medium::Fddi: {
            if (size < kFddiHeaderLength) return false;
            if ((b[0] & 0x70) != 0x50) return false;  // only LLC frames
            out.dst_hw = b + 1;
            out.src_hw = b + 7;
            link_end = kFddiHeaderLength;
            llc = true;
            break;
        }
    }

    // The driver zeroes the first four data bytes of a frame whose data it could not fetch.
    if (link_end + 4 > size) return false;
    if (b[link_end] == 0 && b[link_end + 1] == 0 && b[link_end + 2] == 0 && b[link_end + 3] == 0)
        return false;
    if (llc) network = ParseLlc(b, size, link_end, net);
    if (network == Network::kUnknown) return false;

    if (network != Network::kIp && settings.http_only) return false;
    if (network == Network::kIpx && !settings.ipx) return false;
    if (network == Network::kAppleTalk && !settings.appletalk) return false;

    if (IsZeroAddress(out.src_hw) || IsZeroAddress(out.dst_hw)) return false;

    out.network_header = b + net;
    out.end = b + size;
    bool parsed = false;
    switch (network) {
        case Network::kIp: parsed = ParseIp(b, size, net, out); break;
        case Network::kIpx: parsed = ParseIpx(b, size, net, out); break;
        case Network::kAppleTalk: parsed = ParseDdp(b, size, net, out); break;
        case Network::kUnknown: break;
    }
    if (!parsed) out = ParsedFrame{};
    return parsed;
}

}  // namespace engine
