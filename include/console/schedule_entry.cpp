#include "include/console/schedule_entry.h"

#include "include/console/record_fields.h"

namespace console {
namespace {

constexpr std::size_t kId = 0;
constexpr std::size_t kType = 4;
constexpr std::size_t kEnable = 8;
constexpr std::size_t kTitle = 12;
constexpr std::size_t kFreq = 44;
constexpr std::size_t kDate = 48;
constexpr std::size_t kWhen = 52;
constexpr std::size_t kSend = 56;
constexpr std::size_t kSzSend = 60;

static_assert(kTitle + kScheduleTitleSize == kFreq);
static_assert(kSzSend + kScheduleSendSize == kScheduleHeaderSize);

}  // namespace

ScheduleHeaderBytes EncodeScheduleHeader(const ScheduleEntry& e) {
    ScheduleHeaderBytes bytes{};
    std::uint8_t* p = bytes.data();
    StoreU32(p + kId, e.Id);
    StoreI32(p + kType, e.Type);
    StoreU32(p + kEnable, e.Enable);
    StoreText(p + kTitle, kScheduleTitleSize, e.Title);
    StoreU32(p + kFreq, e.Freq);
    StoreI32(p + kDate, e.Date);
    StoreU32(p + kWhen, e.When);
    StoreU32(p + kSend, e.Send);
    StoreText(p + kSzSend, kScheduleSendSize, e.szSend);
    return bytes;
}

bool DecodeScheduleHeader(std::span<const std::uint8_t> bytes, ScheduleEntry* e) {
    if (bytes.size() < kScheduleHeaderSize) return false;
    const std::uint8_t* p = bytes.data();
    e->Id = LoadU32(p + kId);
    e->Type = LoadI32(p + kType);
    e->Enable = LoadU32(p + kEnable);
    e->Title = LoadText(p + kTitle, kScheduleTitleSize);
    e->Freq = LoadU32(p + kFreq);
    e->Date = LoadI32(p + kDate);
    e->When = LoadU32(p + kWhen);
    e->Send = LoadU32(p + kSend);
    e->szSend = LoadText(p + kSzSend, kScheduleSendSize);
    return true;
}

}  // namespace console
