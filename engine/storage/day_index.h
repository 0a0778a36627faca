#pragma once
// DayIndex: where each local calendar day begins in the statistics file, so that finding a time
// needs only a look-up and a short binary search within that day. Keys are the local year, month
// and day of a DBTime (all zero for the time 0).

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include "engine/storage/stats_time.h"

namespace engine {

struct DayKey {
    int year = 0;
    int month = 0;
    int day = 0;

    friend auto operator<=>(const DayKey&, const DayKey&) = default;
};

DayKey DayKeyOf(DBTime t);

// Local midnight at the start of t's day, and the local midnight that ends it.
DBTime StartOfLocalDay(DBTime t);
DBTime NextLocalMidnight(DBTime t);

class DayIndex {
public:
    // The day of `t` begins at `offset`.
    void Enter(DBTime t, uint64_t offset) { days_[DayKeyOf(t)] = offset; }
    std::optional<uint64_t> Find(DBTime t) const;
    // Forgets every day after the day of `t`.
    void EraseDaysAfter(DBTime t);
    void Clear() { days_.clear(); }
    size_t size() const { return days_.size(); }

private:
    std::map<DayKey, uint64_t> days_;
};

}  // namespace engine
