#pragma once
// Tearing down a blocked connection with forged frames: a reset back to the sender of a captured
// TCP segment, or an ICMP unreachable message to a local sender, as the blocking settings allow.

#include <cstdint>
#include <span>

#include "engine/actions/block_log.h"
#include "include/capture/device_protocol.h"

namespace engine {

// For a TCP segment captured from the node that is to be reset: a reset back to it, in the name
// of the segment's destination. Nothing for a segment that carries RST or lacks ACK. The reset's
// sequence number is the segment's acknowledgment number, the point up to which its sender has
// received: a TCP stack takes a reset only there (any other value in its window gets a challenge
// ACK instead). `ip` runs from the IP header to the end of the captured bytes.
bool ResetConnection(const capture::HardwareAddress& destination, std::span<const std::uint8_t> ip);

// Answers a frame of a blocked connection, sent by `sender` (an EndpointID) from `sender_hw`:
//   - only a local sender with StandardBlocking, or a remote one with ResetServer, is answered;
//   - `force`, or SpoofingAllowed for a TCP frame (kind 4) without SYN and RST, resets it;
//   - a remote sender gets nothing more; a local TCP sender neither after RST nor, unless
//     `plain`, after SYN while SpoofingAllowed;
//   - any other local sender gets the ICMP message.
// `action` becomes what was tried last (kBlockNone, kBlockTcp, kBlockIcmp). True when a frame was
// written.
bool BlockConnection(std::uint32_t sender, std::uint16_t kind, const capture::HardwareAddress& sender_hw,
                     std::span<const std::uint8_t> ip, int* action, bool plain, bool force);

}  // namespace engine
