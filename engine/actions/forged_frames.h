#pragma once
// Forged frames written through the capture source: the link header of the engine's medium
// around an IPv4 packet, from the engine's own hardware address unless a caller gives another.
// Every frame takes the next number of the frame counter as its IP identification.

#include <cstdint>
#include <span>

#include "include/capture/device_protocol.h"
#include "include/capture/link_header.h"

namespace engine {

// The medium of the forged frames, from the settings (FDDI wins over Token Ring).
capture::Medium ForgedFrameMedium();

// Prefixes the medium's link header and writes the frame. False when the frame would be 640
// bytes or longer, or when the capture source does not send it.
bool BuildLinkHeader(const capture::HardwareAddress& destination, std::uint16_t ether_type,
                     std::span<const std::uint8_t> payload,
                     const capture::HardwareAddress* source = nullptr);

// A reset (RST, plus ACK when the acknowledgment number is not 0) from ip_source:source_port to
// ip_destination:destination_port. Addresses in network byte order.
bool SendTcpReset(const capture::HardwareAddress& destination, std::uint32_t ip_source,
                  std::uint32_t ip_destination, std::uint16_t source_port,
                  std::uint16_t destination_port, std::uint32_t sequence,
                  std::uint32_t acknowledgment);

// The ICMP protocol-unreachable message from the engine's local address to the blocked packet's
// source. `blocked` runs from its IP header to the end of the captured bytes.
bool SendIcmpUnreachable(const capture::HardwareAddress& destination,
                         std::span<const std::uint8_t> blocked);

}  // namespace engine
