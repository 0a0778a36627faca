#pragma once
// The current DBTime, read on every packet: the system clock is read at most once per
// 1000-millisecond window of the tick count.

#include "include/vtldata/vtldata.h"

namespace engine {

// The current time; also stored through out when out is not null.
DBTime GetTimeNow(DBTime* out = nullptr);

// Forgets the cached reading, so the next call reads the clock (tests).
void ForgetTimeNow();

}  // namespace engine
