#include "engine/actions/link_frame.h"

#include <algorithm>

namespace engine {
namespace {

constexpr std::uint8_t kTokenRingAccessControl = 0x10;
constexpr std::uint8_t kTokenRingFrameControl = 0x40;  // an LLC frame
constexpr std::uint8_t kFddiFrameControl = 0x50;       // an asynchronous LLC frame
// 802.2 header of a SNAP frame, then the SNAP organisation code 00 00 00: the EtherType follows.
constexpr std::uint8_t kSnapHeader[] = {0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00};

std::uint8_t* PutAddresses(std::uint8_t* out, const capture::HardwareAddress& destination,
                           const capture::HardwareAddress& source) {
    out = std::copy(destination.begin(), destination.end(), out);
    return std::copy(source.begin(), source.end(), out);
}

}  // namespace

std::size_t ForgedLinkHeaderLength(capture::Medium medium) {
    switch (medium) {
        case capture::Medium::TokenRing:
            return kForgedTokenRingHeaderLength;
        case capture::Medium::Fddi:
            return kForgedFddiHeaderLength;
        case capture::Medium::Ethernet:
            break;
    }
    return kForgedEthernetHeaderLength;
}

std::optional<std::vector<std::uint8_t>> ComposeLinkFrame(capture::Medium medium,
                                                          const capture::HardwareAddress& destination,
                                                          const capture::HardwareAddress& source,
                                                          std::uint16_t ether_type,
                                                          std::span<const std::uint8_t> payload) {
    const std::size_t header = ForgedLinkHeaderLength(medium);
    if (header + payload.size() >= kForgedFrameLimit) return std::nullopt;

    std::vector<std::uint8_t> frame(header + payload.size());
    std::uint8_t* out = frame.data();
    switch (medium) {
        case capture::Medium::TokenRing:
            *out++ = kTokenRingAccessControl;
            *out++ = kTokenRingFrameControl;
            out = PutAddresses(out, destination, source);
            out = std::copy(std::begin(kSnapHeader), std::end(kSnapHeader), out);
            break;
        case capture::Medium::Fddi:
            *out++ = kFddiFrameControl;
            out = PutAddresses(out, destination, source);
            out = std::copy(std::begin(kSnapHeader), std::end(kSnapHeader), out);
            break;
        case capture::Medium::Ethernet:
            out = PutAddresses(out, destination, source);
            break;
    }
    *out++ = static_cast<std::uint8_t>(ether_type >> 8);
    *out++ = static_cast<std::uint8_t>(ether_type);
    std::copy(payload.begin(), payload.end(), out);
    return frame;
}

}  // namespace engine
