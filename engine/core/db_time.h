#pragma once
// DBTime, the engine's time number (seconds since 1970-01-01 00:00 UTC), its statistics slices,
// and TimeValue, a DBTime with calendar steps in local time.

#include <ctime>

#include "include/vtldata/vtldata.h"

namespace engine {

// The start of t's slice, and the part of the slice up to t (a whole slice at a boundary).
DBTime SliceStart(DBTime t, uint32_t interval);
DBTime SliceDuration(DBTime t, uint32_t interval);

class TimeValue {
public:
    TimeValue() = default;
    explicit TimeValue(DBTime value) : value_(value) {}

    DBTime value() const { return value_; }

    // The local broken-down time of the value, all zeros when it cannot be converted; copied to
    // out when out is not null.
    std::tm GetLocal(std::tm* out = nullptr) const;

    // Local midnight at the start of the next or of the previous calendar day; whether daylight
    // saving time applies there is left to the calendar.
    void NextDay();
    void PrevDay();

private:
    void StepDays(int days);

    DBTime value_ = 0;
};

}  // namespace engine
