#pragma once
// ParseFrameHeaders: finds the link, network and transport headers of one captured frame and
// decides whether the decoder takes it. It never reads outside the captured bytes: a frame too
// short for a header it claims is refused like any other.

#include <cstdint>
#include <span>

#include "engine/decode/parsed_frame.h"

namespace engine {

// `captured` is the record's link header and data (without the terminator). On Token Ring the
// source-routing bit of the source address is cleared in place, so that the address names the
// station. False when the frame is not one the decoder counts: an unknown medium format, type or
// DSAP (with a debug trace line at DebugLevel 1 and above), data the driver did not fetch (four
// zero bytes after the link header), a frame switched off by HttpOnly, IPX or AT, a zero hardware
// address, a TCP reset, or headers cut short.
bool ParseFrameHeaders(std::span<uint8_t> captured, const FrameSettings& settings, ParsedFrame& out);

}  // namespace engine
