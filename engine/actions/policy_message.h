#pragma once
// Messages of a policy server, heard in the capture on port 16233. This engine cannot be managed
// by one: it stops when the policy server addresses it. The policy server is the configured
// [VTLDATA] PolicyServerAddress; an announcement names it only where LearnPolicyServer is set,
// because otherwise any host's broadcast could make itself the server and stop the engine.

#include <cstdint>
#include <span>

#include "include/capture/device_protocol.h"

namespace engine {

inline constexpr unsigned kMsgPolicyShutdown = 16;
inline constexpr unsigned kMsgPolicyNotManageable = 22;

// Takes the policy server's address from the settings (none when the text is empty or not a
// dotted address).
void LoadPolicyServerAddress();
// The policy server's address in network byte order; 0 while none is known.
std::uint32_t PolicyServerAddress();

// Handles a TCP or UDP frame on port 16233; true when it was a policy message, whose frame then
// counts with service value 0. `ip` runs from the IP header to the end of the captured bytes,
// `payload` is the transport payload.
//   - A message from one of the engine's own addresses is handled and nothing more.
//   - A message whose check fails or lies partly outside the payload is not handled.
//   - An announcement (1), when no server is known and LearnPolicyServer is set, makes its
//     sender the policy server and is written to PolicyServerAddress.
//   - From the policy server and addressed to the engine (its IP address, or the broadcast
//     hardware address): types 1 and 2 stop the engine with message 22, type 3 with message 16.
bool PolicyMessage(const capture::HardwareAddress& destination, std::span<const std::uint8_t> ip,
                   std::span<const std::uint8_t> payload);

}  // namespace engine
