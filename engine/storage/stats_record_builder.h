#pragma once
// How a connection entry becomes a statistics record: the IDs in order with their volumes, the
// volumes in their stored form, the time from the active minutes, and the type and subtype with
// their fallbacks.

#include <cstdint>

#include "engine/storage/stats_time.h"
#include "engine/tables/connection_entry.h"
#include "include/records/stats_record.h"

namespace engine {

// The record time of a connection active for `active` units of the slice: minutes, except for
// engine events on the local broadcast node (ID 1), DNS (type 4 or 5, subtype 53) and IPX SAP
// (type 6, subtype 1106), whose decoder counts seconds. A time that reaches the slice's end is
// stored as the slice start.
DBTime StatsRecordTime(DBTime slice_start, uint32_t interval, uint32_t active, uint32_t id1,
                       uint32_t id2, uint16_t type, uint16_t subtype);

records::StatsRecord MakeStatsRecord(const ConnectionEntry& entry, DBTime slice_start,
                                     uint32_t interval);

}  // namespace engine
