#include "engine/storage/day_index.h"

#include <ctime>

namespace engine {
namespace {

bool LocalTime(DBTime t, std::tm& local) {
    const std::time_t value = static_cast<std::time_t>(t);
    return localtime_r(&value, &local) != nullptr;
}

// Local midnight `days` days after the start of t's day; the calendar decides about daylight
// saving time there.
DBTime LocalMidnight(DBTime t, int days) {
    std::tm local{};
    if (!LocalTime(t, local)) return t;
    local.tm_mday += days;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    const std::time_t midnight = std::mktime(&local);
    return midnight == static_cast<std::time_t>(-1) ? t : static_cast<DBTime>(midnight);
}

}  // namespace

DayKey DayKeyOf(DBTime t) {
    std::tm local{};
    if (t == 0 || !LocalTime(t, local)) return DayKey{};
    return DayKey{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

DBTime StartOfLocalDay(DBTime t) { return LocalMidnight(t, 0); }

DBTime NextLocalMidnight(DBTime t) { return LocalMidnight(t, 1); }

std::optional<uint64_t> DayIndex::Find(DBTime t) const {
    const auto it = days_.find(DayKeyOf(t));
    if (it == days_.end()) return std::nullopt;
    return it->second;
}

void DayIndex::EraseDaysAfter(DBTime t) { days_.erase(days_.upper_bound(DayKeyOf(t)), days_.end()); }

}  // namespace engine
