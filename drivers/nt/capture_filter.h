#pragma once
// How much of a received frame the driver keeps, and which buffer set takes it. Whole IP frames,
// the headers of other frames, and whole frames only where the engine reads their contents
// (NetWare service advertisements, AppleTalk name-binding replies and file-server logins). Runs
// on the receive path: it looks only at the link header and the look-ahead the adapter indicated
// and allocates nothing.

#include <cstdint>
#include <span>

#include "drivers/nt/driver_settings.h"

namespace driver {

struct FilterResult {
    // Bytes after the link header to keep; 0 drops the frame. Not yet capped at the packet size:
    // the caller does that.
    std::uint32_t count = 0;
    // 1 sends the frame to buffer set 2. Always 0 unless `MultiCPU` is 2 or more.
    std::uint32_t key = 0;
};

// `header`: the link header as indicated. `lookahead`: the bytes after it that may be read; the
// driver passes the indicated look-ahead less its last byte. `packet_size`: the whole frame after
// the link header. A header too short for the medium drops the frame.
FilterResult CaptureFilter(const DriverSettings& settings, const LocalNetwork& local,
                           std::span<const std::uint8_t> header,
                           std::span<const std::uint8_t> lookahead, std::uint32_t packet_size);

}  // namespace driver
