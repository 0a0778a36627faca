#include "tests/engine/decode/frames/frame_builder.h"

#include <iterator>
#include <stdexcept>

namespace test_frames {

namespace {

void PutBe16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

void PutBe32(Bytes& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

void PutMemory32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Append(Bytes& b, std::span<const uint8_t> part) { b.insert(b.end(), part.begin(), part.end()); }

}  // namespace

Bytes Join(std::initializer_list<std::span<const uint8_t>> parts) {
    Bytes b;
    for (auto part : parts) Append(b, part);
    return b;
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return static_cast<uint32_t>(a) | (static_cast<uint32_t>(b) << 8) |
           (static_cast<uint32_t>(c) << 16) | (static_cast<uint32_t>(d) << 24);
}

Mac MacOf(uint8_t last) { return {0x02, 0x00, 0x00, 0x00, 0x00, last}; }

Bytes EthernetII(const Mac& dst, const Mac& src, uint16_t type, std::span<const uint8_t> rest) {
    Bytes b(dst.begin(), dst.end());
    Append(b, src);
    PutBe16(b, type);
    Append(b, rest);
    return b;
}

Bytes Ethernet8023(const Mac& dst, const Mac& src, std::span<const uint8_t> rest) {
    if (rest.size() > 1500) throw std::invalid_argument("802.3 frame longer than 1500 bytes");
    return EthernetII(dst, src, static_cast<uint16_t>(rest.size()), rest);
}

Bytes TokenRing(uint8_t frame_control, const Mac& dst, const Mac& src,
                std::span<const uint8_t> routing, std::span<const uint8_t> rest) {
    Bytes b{0x10, frame_control};
    Append(b, dst);
    Append(b, src);
    if (!routing.empty()) b[8] |= 0x80;
    Append(b, routing);
    Append(b, rest);
    return b;
}

Bytes Fddi(uint8_t frame_control, const Mac& dst, const Mac& src, std::span<const uint8_t> rest) {
    Bytes b{frame_control};
    Append(b, dst);
    Append(b, src);
    Append(b, rest);
    return b;
}

Bytes Llc(uint8_t sap, bool two_byte_control) {
    if (two_byte_control) return {sap, sap, 0x00, 0x00};  // an information frame
    return {sap, sap, 0x03};
}

Bytes Snap(uint16_t type, bool two_byte_control) {
    Bytes b = Llc(0xAA, two_byte_control);
    b.insert(b.end(), {0x00, 0x00, 0x00});
    PutBe16(b, type);
    return b;
}

Bytes Ipv4(uint32_t src, uint32_t dst, uint8_t protocol, std::span<const uint8_t> transport,
           std::span<const uint8_t> options) {
    const size_t header = 20 + options.size();
    Bytes b;
    b.push_back(static_cast<uint8_t>(0x40 | (header / 4)));
    b.push_back(0);
    PutBe16(b, static_cast<uint16_t>(header + transport.size()));
    PutBe16(b, 0x1234);  // identification
    PutBe16(b, 0x4000);  // don't fragment
    b.push_back(64);
    b.push_back(protocol);
    PutBe16(b, 0);  // checksum: the decoder does not check it
    PutMemory32(b, src);
    PutMemory32(b, dst);
    Append(b, options);
    Append(b, transport);
    return b;
}

Bytes Tcp(uint16_t src_port, uint16_t dst_port, uint8_t flags, std::span<const uint8_t> payload,
          uint32_t seq, uint32_t ack, uint8_t data_offset_byte) {
    Bytes b;
    PutBe16(b, src_port);
    PutBe16(b, dst_port);
    PutBe32(b, seq);
    PutBe32(b, ack);
    b.push_back(data_offset_byte);
    b.push_back(flags);
    PutBe16(b, 8192);  // window
    PutBe16(b, 0);     // checksum
    PutBe16(b, 0);     // urgent pointer
    // Options fill a header longer than 20 bytes.
    const size_t header = static_cast<size_t>(data_offset_byte >> 4) * 4;
    while (b.size() < header) b.push_back(0x01);  // no-operation
    Append(b, payload);
    return b;
}

Bytes Udp(uint16_t src_port, uint16_t dst_port, std::span<const uint8_t> payload) {
    Bytes b;
    PutBe16(b, src_port);
    PutBe16(b, dst_port);
    PutBe16(b, static_cast<uint16_t>(8 + payload.size()));
    PutBe16(b, 0);
    Append(b, payload);
    return b;
}

Bytes Icmp(uint8_t type, uint8_t code, std::span<const uint8_t> rest) {
    Bytes b{type, code, 0, 0, 0, 0, 0, 0};
    Append(b, rest);
    return b;
}

Bytes Ipx(uint8_t packet_type, const IpxEnd& dst, const IpxEnd& src, std::span<const uint8_t> payload) {
    Bytes b{0xFF, 0xFF};
    PutBe16(b, static_cast<uint16_t>(30 + payload.size()));
    b.push_back(0);  // transport control
    b.push_back(packet_type);
    PutBe32(b, dst.network);
    Append(b, dst.node);
    PutBe16(b, dst.socket);
    PutBe32(b, src.network);
    Append(b, src.node);
    PutBe16(b, src.socket);
    Append(b, payload);
    return b;
}

Bytes Ddp(uint8_t dst_socket, uint8_t src_socket, uint8_t type, std::span<const uint8_t> payload) {
    Bytes b;
    PutBe16(b, static_cast<uint16_t>(13 + payload.size()));  // hop count 0 and length
    PutBe16(b, 0);                                           // checksum
    PutBe16(b, 0x0001);                                      // destination network
    PutBe16(b, 0xFF59);                                      // source network
    b.push_back(0x20);                                       // destination node
    b.push_back(0x2B);                                       // source node
    b.push_back(dst_socket);
    b.push_back(src_socket);
    b.push_back(type);
    Append(b, payload);
    return b;
}

Bytes TcpFrame(const Mac& dst_mac, const Mac& src_mac, uint32_t src, uint32_t dst,
               uint16_t src_port, uint16_t dst_port, uint8_t flags,
               std::span<const uint8_t> payload) {
    return EthernetII(dst_mac, src_mac, kTypeIp,
                      Ipv4(src, dst, 6, Tcp(src_port, dst_port, flags, payload)));
}

Bytes UdpFrame(const Mac& dst_mac, const Mac& src_mac, uint32_t src, uint32_t dst,
               uint16_t src_port, uint16_t dst_port, std::span<const uint8_t> payload) {
    return EthernetII(dst_mac, src_mac, kTypeIp, Ipv4(src, dst, 17, Udp(src_port, dst_port, payload)));
}

Bytes DnsReply(uint32_t address) {
    Bytes m = {0x12, 0x34, 0x81, 0x80, 0, 1, 0, 1, 0, 0, 0, 0};  // a response, one question, one answer
    for (const std::string_view label : {"www", "example", "com"}) {
        m.push_back(static_cast<uint8_t>(label.size()));
        m.insert(m.end(), label.begin(), label.end());
    }
    const uint8_t rest[] = {0, 0, 1, 0, 1,                                  // end of name, A, IN
                            0xC0, 12, 0, 1, 0, 1, 0, 0, 0x0e, 0x10, 0, 4};  // the answer, 4 bytes
    m.insert(m.end(), std::begin(rest), std::end(rest));
    for (int shift = 0; shift < 32; shift += 8) m.push_back(static_cast<uint8_t>(address >> shift));
    return m;
}

}  // namespace test_frames
