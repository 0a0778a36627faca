#include "engine/actions/policy_message_frame.h"

#include <algorithm>

#include "engine/tables/crc32.h"

namespace engine {
namespace {

constexpr std::uint8_t kMagic[8] = {'O', 'r', 'b', 'i', 's', 'a', 'l', '\0'};
constexpr std::uint8_t kProduct[2] = {'V', 'R'};
constexpr std::size_t kProductOffset = 8;
constexpr std::size_t kTypeOffset = 14;
constexpr std::size_t kLengthOffset = 16;

std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

std::uint32_t Be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

std::uint32_t PolicyMessageCheck(std::span<const std::uint8_t> bytes) {
    return Crc32(bytes.data(), bytes.size(), 0xFFFFFFFFu);
}

bool IsPolicyMessage(std::span<const std::uint8_t> payload) {
    if (payload.size() < kProductOffset + sizeof(kProduct)) return false;
    return std::equal(std::begin(kMagic), std::end(kMagic), payload.begin()) &&
           std::equal(std::begin(kProduct), std::end(kProduct), payload.begin() + kProductOffset);
}

std::optional<std::uint16_t> CheckedPolicyMessageType(std::span<const std::uint8_t> payload) {
    if (!IsPolicyMessage(payload) || payload.size() < kPolicyHeaderSize) return std::nullopt;
    const std::size_t checked = kPolicyHeaderSize + Be16(payload.data() + kLengthOffset);
    if (payload.size() < checked + kPolicyCheckSize) return std::nullopt;
    if (Be32(payload.data() + checked) != PolicyMessageCheck(payload.first(checked))) {
        return std::nullopt;
    }
    return Be16(payload.data() + kTypeOffset);
}

}  // namespace engine
