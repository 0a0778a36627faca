#include "include/capture/link_header.h"

namespace capture {

namespace {
constexpr std::size_t kTokenRingSourceOffset = 8;
constexpr std::uint8_t kRoutingInformationPresent = 0x80;
constexpr std::uint8_t kRoutingLengthMask = 0x1F;
}  // namespace

Medium MediumFromSettings(bool token_ring, bool fddi) {
    if (fddi) return Medium::Fddi;
    if (token_ring) return Medium::TokenRing;
    return Medium::Ethernet;
}

std::optional<std::size_t> LinkHeaderLength(Medium medium, std::span<const std::uint8_t> frame) {
    std::size_t length = 0;
    switch (medium) {
        case Medium::Ethernet:
            length = kEthernetHeaderLength;
            break;
        case Medium::Fddi:
            length = kFddiHeaderLength;
            break;
        case Medium::TokenRing:
            length = kTokenRingHeaderLength;
            if (frame.size() > kTokenRingSourceOffset &&
                (frame[kTokenRingSourceOffset] & kRoutingInformationPresent) != 0) {
                if (frame.size() <= kTokenRingHeaderLength) return std::nullopt;
                length += frame[kTokenRingHeaderLength] & kRoutingLengthMask;
            }
            break;
    }
    if (frame.size() < length) return std::nullopt;
    return length;
}

}  // namespace capture
