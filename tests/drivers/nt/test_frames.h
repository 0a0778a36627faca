#pragma once
// Small frame builders for the capture driver's tests: link headers of the three media and the
// network headers the capture filter looks at, laid out byte by byte.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace driver_test {

using Bytes = std::vector<std::uint8_t>;
using Mac = std::array<std::uint8_t, 6>;
using Ip = std::array<std::uint8_t, 4>;

inline void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
inline void AppendBe16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) Append(out, part);
    return out;
}

// Padding bytes 1, 2, 3, ... so that copied data is easy to tell from zeroes.
inline Bytes Payload(std::size_t size, std::uint8_t first = 1) {
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(first + i);
    return out;
}

inline Bytes EthernetHeader(const Mac& destination, const Mac& source, std::uint16_t type) {
    Bytes out(destination.begin(), destination.end());
    out.insert(out.end(), source.begin(), source.end());
    AppendBe16(out, type);
    return out;
}

inline Bytes TokenRingHeader(std::uint8_t frame_control, const Mac& destination, const Mac& source) {
    Bytes out{0x10, frame_control};
    out.insert(out.end(), destination.begin(), destination.end());
    out.insert(out.end(), source.begin(), source.end());
    return out;
}

inline Bytes FddiHeader(std::uint8_t frame_control, const Mac& destination, const Mac& source) {
    Bytes out{frame_control};
    out.insert(out.end(), destination.begin(), destination.end());
    out.insert(out.end(), source.begin(), source.end());
    return out;
}

// A 20-byte IPv4 header (protocol UDP) followed by `payload` bytes of data.
inline Bytes Ipv4(const Ip& source, const Ip& destination, std::size_t payload = 0) {
    Bytes out{0x45, 0x00};
    AppendBe16(out, static_cast<std::uint16_t>(20 + payload));
    Append(out, {0x12, 0x34, 0x00, 0x00, 0x40, 0x11, 0x00, 0x00});
    out.insert(out.end(), source.begin(), source.end());
    out.insert(out.end(), destination.begin(), destination.end());
    Append(out, Payload(payload, 0x40));
    return out;
}

// A 30-byte IPX header followed by `payload` bytes.
inline Bytes Ipx(const Mac& destination_node, std::uint16_t destination_socket, const Mac& source_node,
                 std::uint16_t source_socket, std::size_t payload = 0) {
    Bytes out{0xFF, 0xFF};
    AppendBe16(out, static_cast<std::uint16_t>(30 + payload));
    Append(out, {0x00, 0x04, 0x00, 0x00, 0x00, 0x01});  // transport control, type, network
    out.insert(out.end(), destination_node.begin(), destination_node.end());
    AppendBe16(out, destination_socket);
    Append(out, {0x00, 0x00, 0x00, 0x02});
    out.insert(out.end(), source_node.begin(), source_node.end());
    AppendBe16(out, source_socket);
    Append(out, Payload(payload, 0x80));
    return out;
}

// A 13-byte long DDP header of `type` followed by `rest`.
inline Bytes Ddp(std::uint8_t type, const Bytes& rest) {
    Bytes out{0x00, static_cast<std::uint8_t>(13 + rest.size()), 0x00, 0x00,
              0x00, 0x01, 0x00, 0x02, 0x05, 0x06, 0xFD, 0xFE, type};
    Append(out, rest);
    return out;
}

inline Bytes Llc(std::uint8_t dsap, std::uint8_t ssap, std::uint8_t control) {
    return {dsap, ssap, control};
}

inline Bytes Snap(std::uint16_t type) {
    Bytes out{0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00};
    AppendBe16(out, type);
    return out;
}

inline constexpr Mac kMacA{0x00, 0x10, 0x20, 0x30, 0x40, 0x02};
inline constexpr Mac kMacB{0x00, 0x10, 0x20, 0x30, 0x40, 0x05};

}  // namespace driver_test
