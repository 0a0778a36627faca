#include "include/console/rule_info.h"

#include <cstring>

namespace console {
namespace {

uint32_t LoadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t LoadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void StoreLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void StoreLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

uint32_t RuleInfo::ValueNumber() const { return LoadLe32(value.data()); }

void RuleInfo::SetValueNumber(uint32_t number) { StoreLe32(value.data(), number); }

uint32_t RuleInfo::ValueAddress() const {
    uint32_t address;
    std::memcpy(&address, value.data(), sizeof address);
    return address;
}

RuleInfo RuleInfo::FromBytes(std::span<const uint8_t, kRuleInfoSize> bytes) {
    namespace at = rule_info_offset;
    const uint8_t* p = bytes.data();
    RuleInfo info;
    info.allow = LoadLe32(p + at::kAllow);
    info.exclusive = LoadLe32(p + at::kExclusive);
    std::memcpy(info.reserved.data(), p + at::kReserved, info.reserved.size());
    info.range = static_cast<int16_t>(LoadLe16(p + at::kRange));
    info.port = LoadLe16(p + at::kPort);
    info.type = static_cast<int32_t>(LoadLe32(p + at::kType));
    std::memcpy(info.value.data(), p + at::kValue, info.value.size());
    for (size_t day = 0; day < kScheduleDays; ++day) {
        std::memcpy(info.schedule[day].data(), p + at::kSchedule + day * kScheduleDayBytes,
                    kScheduleDayBytes);
    }
    std::memcpy(info.name.data(), p + at::kName, kRuleNameSize);
    return info;
}

std::array<uint8_t, kRuleInfoSize> RuleInfo::ToBytes() const {
    namespace at = rule_info_offset;
    std::array<uint8_t, kRuleInfoSize> bytes{};
    uint8_t* p = bytes.data();
    StoreLe32(p + at::kAllow, allow);
    StoreLe32(p + at::kExclusive, exclusive);
    std::memcpy(p + at::kReserved, reserved.data(), reserved.size());
    StoreLe16(p + at::kRange, static_cast<uint16_t>(range));
    StoreLe16(p + at::kPort, port);
    StoreLe32(p + at::kType, static_cast<uint32_t>(type));
    std::memcpy(p + at::kValue, value.data(), value.size());
    for (size_t day = 0; day < kScheduleDays; ++day) {
        std::memcpy(p + at::kSchedule + day * kScheduleDayBytes, schedule[day].data(),
                    kScheduleDayBytes);
    }
    std::memcpy(p + at::kName, name.data(), kRuleNameSize);
    return bytes;
}

bool IsTimeBlocked(const uint8_t* bitmap, int hour, int minute) {
    // Negative values would index before the bitmap: they are refused with the too-large ones.
    if (bitmap == nullptr || hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
    const int m = hour * 60 + minute;
    const int q = m / 15;
    return (bitmap[m / 120] >> (q % 8)) & 1;
}

}  // namespace console
