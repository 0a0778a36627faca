#pragma once
// RuleInfo: the 136-byte record of one blocking rule. It is stored in vtldata.ini as a
// private-profile struct and crosses the console protocol as it stands, so its bytes are a format:
// little-endian integers, packed.
//
//   0  u32       allow flag (nonzero: a match allows)
//   4  u32       exclusive flag (nonzero: the member list names who the rule does not cover)
//   8  2 bytes   reserved; the console keeps its "do not edit" mark here, so it is carried as is
//  10  i16       range flag (nonzero: the member list holds address pairs)
//  12  u16       port (0 = any)
//  14  i32       rule type (RuleType)
//  18  4 bytes   value: the site address (first octet first), the category or the rating level;
//                for the text types the console keeps a pointer of its own here, which means
//                nothing to us, so we store and send zeros and keep the text beside the record
//  22  7 x 12    weekly schedule, Sunday first: one bit per quarter hour (IsTimeBlocked)
// 106  30 bytes  rule name, NUL-padded (no NUL when it fills the field)

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace console {

enum RuleType : int32_t {
    kRuleAnySite = 0,
    kRuleSiteAddress = 1,
    kRuleSitePattern = 2,
    kRuleCategory = 3,
    kRuleKeyword = 4,
    kRuleRatingLevel = 5,
};

inline constexpr size_t kRuleInfoSize = 136;
inline constexpr size_t kScheduleDays = 7;
inline constexpr size_t kScheduleDayBytes = 12;  // 96 quarter hours
inline constexpr size_t kRuleNameSize = 30;

struct RuleInfo {
    uint32_t allow = 0;
    uint32_t exclusive = 0;
    std::array<uint8_t, 2> reserved{};
    int16_t range = 0;
    uint16_t port = 0;
    int32_t type = kRuleAnySite;
    std::array<uint8_t, 4> value{};
    std::array<std::array<uint8_t, kScheduleDayBytes>, kScheduleDays> schedule{};
    std::array<char, kRuleNameSize> name{};

    bool IsAllow() const { return allow != 0; }
    bool IsExclusive() const { return exclusive != 0; }
    bool IsRange() const { return range != 0; }
    bool HasText() const { return type == kRuleSitePattern || type == kRuleKeyword; }

    // The value as a little-endian number: the category or the rating level.
    uint32_t ValueNumber() const;
    void SetValueNumber(uint32_t number);
    // The value as an IPv4 address in memory form (first octet in the lowest byte).
    uint32_t ValueAddress() const;

    static RuleInfo FromBytes(std::span<const uint8_t, kRuleInfoSize> bytes);
    std::array<uint8_t, kRuleInfoSize> ToBytes() const;
};

// Field offsets of the stored record.
namespace rule_info_offset {
inline constexpr size_t kAllow = 0;
inline constexpr size_t kExclusive = 4;
inline constexpr size_t kReserved = 8;
inline constexpr size_t kRange = 10;
inline constexpr size_t kPort = 12;
inline constexpr size_t kType = 14;
inline constexpr size_t kValue = 18;
inline constexpr size_t kSchedule = 22;
inline constexpr size_t kName = 106;
}  // namespace rule_info_offset
static_assert(rule_info_offset::kSchedule + kScheduleDays * kScheduleDayBytes ==
              rule_info_offset::kName);
static_assert(rule_info_offset::kName + kRuleNameSize == kRuleInfoSize);

// Whether the quarter hour of hour:minute is set in one day's 12-byte schedule: bit (q mod 8) of
// byte m / 120, with m = hour * 60 + minute and q = m / 15. False for a missing bitmap, an hour
// outside 0-23 or a minute outside 0-59.
bool IsTimeBlocked(const uint8_t* bitmap, int hour, int minute);

}  // namespace console
