#include "platform/capture/link_type.h"

namespace platform::capture {

std::uint32_t LinkTypeOf(::capture::Medium medium) {
    switch (medium) {
        case ::capture::Medium::TokenRing: return kLinkTypeTokenRing;
        case ::capture::Medium::Fddi: return kLinkTypeFddi;
        case ::capture::Medium::Ethernet: break;
    }
    return kLinkTypeEthernet;
}

std::optional<::capture::Medium> MediumOfLinkType(int link_type) {
    switch (link_type) {
        case static_cast<int>(kLinkTypeEthernet): return ::capture::Medium::Ethernet;
        case static_cast<int>(kLinkTypeTokenRing): return ::capture::Medium::TokenRing;
        case static_cast<int>(kLinkTypeFddi): return ::capture::Medium::Fddi;
        default: return std::nullopt;
    }
}

}  // namespace platform::capture
