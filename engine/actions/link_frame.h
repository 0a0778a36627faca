#pragma once
// The link header of a forged frame, by medium. Forged frames go out through the capture device,
// which sends a write only when it is shorter than its 640-byte send buffers, so a frame of 640
// bytes or more is never composed.
//
//   Ethernet    0-5 destination, 6-11 source, 12-13 EtherType; payload from 14
//   Token Ring  0 access control 0x10, 1 frame control 0x40, 2-7 destination, 8-13 source,
//               14-16 AA AA 03 (802.2 SNAP), 17-19 00 00 00, 20-21 EtherType; payload from 22
//   FDDI        0 frame control 0x50, 1-6 destination, 7-12 source, 13-15 AA AA 03,
//               16-18 00 00 00, 19-20 EtherType; payload from 21

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "include/capture/device_protocol.h"
#include "include/capture/link_header.h"

namespace engine {

// Every forged frame is shorter than this.
inline constexpr std::size_t kForgedFrameLimit = capture::kSendBufferSize;
inline constexpr std::uint16_t kEtherTypeIp = 0x0800;

inline constexpr std::size_t kForgedEthernetHeaderLength = 14;
inline constexpr std::size_t kForgedTokenRingHeaderLength = 22;
inline constexpr std::size_t kForgedFddiHeaderLength = 21;
static_assert(kForgedEthernetHeaderLength == 6 + 6 + 2);
static_assert(kForgedTokenRingHeaderLength == 1 + 1 + 6 + 6 + 3 + 3 + 2);
static_assert(kForgedFddiHeaderLength == 1 + 6 + 6 + 3 + 3 + 2);

std::size_t ForgedLinkHeaderLength(capture::Medium medium);

// The largest payload a forged frame of the medium can carry.
inline std::size_t MaxForgedPayload(capture::Medium medium) {
    return kForgedFrameLimit - 1 - ForgedLinkHeaderLength(medium);
}

// The whole frame: link header of the medium, then the payload. None when it would be 640 bytes
// or longer.
std::optional<std::vector<std::uint8_t>> ComposeLinkFrame(capture::Medium medium,
                                                          const capture::HardwareAddress& destination,
                                                          const capture::HardwareAddress& source,
                                                          std::uint16_t ether_type,
                                                          std::span<const std::uint8_t> payload);

}  // namespace engine
