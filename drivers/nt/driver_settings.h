#pragma once
// The settings the capture driver reads once at load from the Setup key. They are the driver's
// own, with the driver's defaults: the engine reads some of the same values with other defaults
// (it decodes IPX unless told not to, where the driver drops IPX unless told to keep it).

#include <cstdint>

#include "include/capture/link_header.h"

namespace driver {

struct DriverSettings {
    // From `TokenRing` and `FDDI` (FDDI wins; neither means Ethernet).
    capture::Medium medium = capture::Medium::Ethernet;
    // 2 or more routes frames by address to buffer set 2 as well and accepts its 8200-byte reads.
    std::uint32_t multi_cpu = 1;
    std::uint32_t ipx = 0;
    std::uint32_t apple_talk = 1;
    // Non-zero drops every frame that is not IP.
    std::uint32_t http_only = 0;
    // 1 keeps each frame's whole look-ahead, 2 each whole frame; any other value runs the filter.
    std::uint32_t diagnostic_mode = 0;
};

// The selected adapter's IPv4 network: its address masked with its mask, and the mask, both in
// host order (192.168.1.0 is 0xC0A80100). The filter tells local from remote addresses by it.
struct LocalNetwork {
    std::uint32_t network = 0;
    std::uint32_t mask = 0;
};

// Reads the driver's values under HKLM "SOFTWARE\Orbisal\Vantrel\Setup"; a missing value keeps
// its default.
DriverSettings ReadDriverSettings();

}  // namespace driver
