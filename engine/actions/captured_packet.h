#pragma once
// Read-only views of the captured packet that a blocking action answers: its IPv4 header and,
// for TCP, its TCP header. They never read past the captured bytes, which may end early (the
// capture keeps only the first bytes of a frame).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace engine {

struct CapturedTcpSegment {
    std::uint16_t source_port = 0;
    std::uint16_t destination_port = 0;
    std::uint32_t sequence = 0;
    std::uint32_t acknowledgment = 0;
    std::uint8_t flags = 0;
    // TCP payload by the IP header's total length (the frame as sent, not as captured): total
    // length minus both header lengths, 0 when the lengths contradict each other.
    std::uint32_t payload_length = 0;

    // The sender's next sequence number: its sequence plus its payload.
    std::uint32_t NextSequence() const { return sequence + payload_length; }
};

class CapturedIpPacket {
public:
    // None unless `bytes` (from the IP header to the end of the captured bytes) begins with a
    // whole IPv4 header: version 4, a header length of at least 20 bytes, all of it captured.
    static std::optional<CapturedIpPacket> Parse(std::span<const std::uint8_t> bytes);

    std::size_t HeaderLength() const { return header_length_; }
    std::uint16_t TotalLength() const;
    std::uint8_t Protocol() const { return bytes_[9]; }
    std::uint32_t Source() const;       // network byte order
    std::uint32_t Destination() const;  // network byte order
    std::span<const std::uint8_t> Bytes() const { return bytes_; }

    // The TCP header's fields; none when the packet is not TCP or its first 20 TCP bytes were
    // not captured.
    std::optional<CapturedTcpSegment> Tcp() const;

private:
    CapturedIpPacket(std::span<const std::uint8_t> bytes, std::size_t header_length)
        : bytes_(bytes), header_length_(header_length) {}

    std::span<const std::uint8_t> bytes_;
    std::size_t header_length_ = 0;
};

}  // namespace engine
