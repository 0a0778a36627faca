#pragma once
// The pcap link types of the media the capture driver knows.

#include <cstdint>
#include <optional>

#include "include/capture/link_header.h"

namespace platform::capture {

inline constexpr std::uint32_t kLinkTypeEthernet = 1;    // DLT_EN10MB
inline constexpr std::uint32_t kLinkTypeTokenRing = 6;   // DLT_IEEE802
inline constexpr std::uint32_t kLinkTypeFddi = 10;       // DLT_FDDI

std::uint32_t LinkTypeOf(::capture::Medium medium);
// None for a link type that is none of the driver's media.
std::optional<::capture::Medium> MediumOfLinkType(int link_type);

}  // namespace platform::capture
