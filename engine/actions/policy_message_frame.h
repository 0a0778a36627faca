#pragma once
// The frame of a policy server's message, heard in the capture on port 16233. Big-endian:
//
//   0-7   magic "Orbisal" and a NUL        (the console protocol's frame header)
//   8-9   product "VR"
//   10    version | 11 flags | 12-13 sequence
//   14-15 message type: 1 announcement, 2 management request, 3 shutdown instruction
//   16-17 data length n
//   18    n data bytes
//   18+n  u32 check over the header and the data
//
// The check is the CRC-32 register of the reflected polynomial 0xEDB88320 started with all ones
// and never complemented at the end: the bitwise complement of the usual CRC-32.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace engine {

inline constexpr std::size_t kPolicyHeaderSize = 18;
inline constexpr std::size_t kPolicyCheckSize = 4;

inline constexpr std::uint16_t kPolicyAnnouncement = 1;
inline constexpr std::uint16_t kPolicyManagementRequest = 2;
inline constexpr std::uint16_t kPolicyShutdown = 3;

// The check of `bytes`; all ones for no bytes.
std::uint32_t PolicyMessageCheck(std::span<const std::uint8_t> bytes);

// Whether the payload begins with the magic and the product tag of the console protocol.
bool IsPolicyMessage(std::span<const std::uint8_t> payload);

// The message type of a policy message whose header, data and check all lie inside the payload
// and whose check matches; none otherwise.
std::optional<std::uint16_t> CheckedPolicyMessageType(std::span<const std::uint8_t> payload);

}  // namespace engine
