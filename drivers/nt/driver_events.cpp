#include "drivers/nt/driver_events.h"

#include <cstdio>

#include "platform/log/event_log.h"

namespace driver {

namespace {

struct EventCode {
    std::uint32_t code;
    std::uint32_t place;
    NtStatus status;
};

// 101, 103, 104 and 106 are mapped but logged by no step.
constexpr EventCode kEventCodes[] = {
    {101, 0, 0xC0000017},   {102, 738, 0xC0000033},  {103, 0, 0xC0000034},   {104, 0, 0xC0000037},
    {105, 832, 0xC0000035}, {106, 0, 0xC0000039},    {107, 1393, 0xC000003A}, {108, 846, 0xC000003B},
    {109, 416, 0xC000003C}, {110, 494, 0xC000003D},  {111, 523, 0xC000003E},  {112, 203, 0xC0000040},
    {113, 209, 0xC0000041}, {114, 220, 0xC0000042},  {115, 251, 0xC0000043},  {116, 259, 0xC0000044},
};

const EventCode* Find(std::uint32_t code) {
    for (const EventCode& entry : kEventCodes) {
        if (entry.code == code) return &entry;
    }
    return nullptr;
}

std::string Cut(std::string text) {
    if (text.size() > kMaxEntryText) text.resize(kMaxEntryText);
    return text;
}

}  // namespace

NtStatus EventStatus(std::uint32_t code) {
    const EventCode* entry = Find(code);
    return entry != nullptr ? entry->status : 0;
}

std::uint32_t EventPlace(std::uint32_t code) {
    const EventCode* entry = Find(code);
    return entry != nullptr ? entry->place : 0;
}

std::string AdapterEntryText(std::string_view name, std::uint32_t enable_dhcp, std::string_view address) {
    std::string text(name);
    text += ',';
    text += std::to_string(enable_dhcp);
    if (!address.empty()) {
        text += ',';
        text += address;
    }
    return Cut(std::move(text));
}

std::string SummaryText(std::uint32_t code, std::uint32_t place, NtStatus status, std::uint32_t walked,
                        std::uint32_t selected, std::string_view configured) {
    char head[64];
    std::snprintf(head, sizeof(head), "%u,%u,%X,%u,%u,", code, place, status, walked, selected);
    return Cut(std::string(head) + std::string(configured));
}

void DriverEventLog::ClearAdapters() {
    adapters_.clear();
    walked_ = 0;
    selected_ = 0;
}

void DriverEventLog::RecordAdapter(std::string text) {
    if (adapters_.size() < kMaxAdapterEntries) adapters_.push_back(Cut(std::move(text)));
    ++walked_;
}

void DriverEventLog::LogDriverEvent(std::uint32_t code, std::uint32_t place) {
    for (const std::string& adapter : adapters_) {
        const std::string strings[] = {adapter};
        platform::log::WriteEventLog(kEventSource, kAdapterEntryStatus, strings);
    }
    load_status_ = EventStatus(code);
    last_code_ = code;
    const std::string strings[] = {SummaryText(code, place, load_status_, walked_, selected_, configured_)};
    platform::log::WriteEventLog(kEventSource, load_status_, strings);
}

}  // namespace driver
