#include "include/console/alert_entry.h"

#include "include/console/record_fields.h"

namespace console {
namespace {

constexpr std::size_t kId = 0;
constexpr std::size_t kType = 4;
constexpr std::size_t kName = 8;
constexpr std::size_t kEnable = 40;
constexpr std::size_t kFrom = 44;
constexpr std::size_t kTo = 48;
constexpr std::size_t kFreq = 52;
constexpr std::size_t kWhen = 56;
constexpr std::size_t kThreshold = 60;
constexpr std::size_t kEmail = 68;

static_assert(kName + kAlertNameSize == kEnable);
static_assert(kEmail + kAlertEmailSize == kAlertEntrySize);

}  // namespace

AlertEntryBytes EncodeAlertEntry(const AlertEntry& e) {
    AlertEntryBytes bytes{};
    std::uint8_t* p = bytes.data();
    StoreU32(p + kId, e.Id);
    StoreI32(p + kType, e.Type);
    StoreText(p + kName, kAlertNameSize, e.Name);
    StoreU32(p + kEnable, e.Enable);
    StoreU32(p + kFrom, e.From);
    StoreU32(p + kTo, e.To);
    StoreU32(p + kFreq, e.Freq);
    StoreU32(p + kWhen, e.When);
    StoreF64(p + kThreshold, e.Threshold);
    StoreText(p + kEmail, kAlertEmailSize, e.Email);
    return bytes;
}

bool DecodeAlertEntry(std::span<const std::uint8_t> bytes, AlertEntry* e) {
    if (bytes.size() < kAlertEntrySize) return false;
    const std::uint8_t* p = bytes.data();
    e->Id = LoadU32(p + kId);
    e->Type = LoadI32(p + kType);
    e->Name = LoadText(p + kName, kAlertNameSize);
    e->Enable = LoadU32(p + kEnable);
    e->From = LoadU32(p + kFrom);
    e->To = LoadU32(p + kTo);
    e->Freq = LoadU32(p + kFreq);
    e->When = LoadU32(p + kWhen);
    e->Threshold = LoadF64(p + kThreshold);
    e->Email = LoadText(p + kEmail, kAlertEmailSize);
    return true;
}

}  // namespace console
