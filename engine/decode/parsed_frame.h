#pragma once
// ParsedFrame: where the headers of one captured frame lie inside its record, as ParseFrameHeaders
// found them. Every pointer points into the record's captured bytes (link header and data), which
// the decoder and the recognisers work on in place; the view is valid for one DecodePacket call.

#include <cstddef>
#include <cstdint>

#include "engine/tables/connection_entry.h"
#include "include/capture/link_header.h"

namespace engine {

// What ParseFrameHeaders needs to know besides the bytes: the medium and the decoding switches.
struct FrameSettings {
    capture::Medium medium = capture::Medium::Ethernet;
    bool http_only = false;  // registry HttpOnly: every non-IP frame is refused
    bool ipx = true;         // registry IPX
    bool appletalk = true;   // registry AT
};

inline constexpr size_t kHardwareAddressSize = 6;
inline constexpr size_t kIpAddressSize = 4;
// IPX network number (4) followed by the node (6).
inline constexpr size_t kIpxAddressSize = 10;

inline constexpr uint8_t kIpProtocolIcmp = 1;
inline constexpr uint8_t kIpProtocolTcp = 6;
inline constexpr uint8_t kIpProtocolUdp = 17;

inline constexpr uint8_t kTcpFin = 0x01;
inline constexpr uint8_t kTcpSyn = 0x02;
inline constexpr uint8_t kTcpRst = 0x04;
inline constexpr uint8_t kTcpAck = 0x10;

struct ParsedFrame {
    uint16_t kind = 0;  // frame_kind

    uint8_t* src_hw = nullptr;  // 6 bytes, as in the link header
    uint8_t* dst_hw = nullptr;

    uint8_t* network_header = nullptr;  // IP, IPX or DDP header
    // IP: the 4-byte addresses; IPX: network number and node (10 bytes); DDP: none.
    uint8_t* src_net = nullptr;
    uint8_t* dst_net = nullptr;

    uint8_t protocol = 0;  // IP protocol, or DDP type
    bool has_ports = false;
    uint16_t src_port = 0;  // port or socket, host order
    uint16_t dst_port = 0;

    uint8_t* transport_header = nullptr;  // TCP, UDP or ICMP header; IP only
    uint8_t* payload = nullptr;           // first byte after the transport header
    uint8_t* end = nullptr;               // end of the captured bytes

    size_t payload_length() const { return payload ? static_cast<size_t>(end - payload) : 0; }
    bool is_ip() const {
        return kind == frame_kind::kOtherIp || kind == frame_kind::kTcp ||
               kind == frame_kind::kUdp || kind == frame_kind::kIcmp;
    }
    // The TCP flags byte; 0 for other frames.
    uint8_t tcp_flags() const { return kind == frame_kind::kTcp ? transport_header[13] : 0; }
};

}  // namespace engine
