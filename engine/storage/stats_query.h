#pragma once
// StatsQuery: the query block a report hands to GatherStats. Start and end are DBTimes; values
// above 0xF0000000 count back from the newest data (or now), and GatherStats narrows them to the
// slices of the records it found. The block never leaves the process.

#include <cstdint>

#include "engine/storage/stats_time.h"
#include "include/records/stats_record.h"

namespace engine {

struct StatsQuery;

// Called with the query, the first record of the range (none when there are no records or the
// query asked for none) and the number of records. The records are a private copy-on-write
// mapping of the file: the callback may change them, and nothing it writes reaches the file.
using StatsQueryCallback = void (*)(StatsQuery* query, records::StatsRecord* first,
                                    uint32_t count);

// Flag: hand the records to the callback.
inline constexpr uint32_t kStatsQueryDeliverRecords = 0x20000;

struct StatsQuery {
    uint32_t size = sizeof(StatsQuery);
    uint32_t serial = 0;
    void* context = nullptr;  // the report run's
    DBTime start = 0;
    DBTime end = 0;
    uint32_t flags = kStatsQueryDeliverRecords;
    StatsQueryCallback callback = nullptr;
};

}  // namespace engine
