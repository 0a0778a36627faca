#pragma once
// What a report reads of one statistics record: which of its ends are local, its traffic type,
// category and rating, the series it feeds and the volume it counts. The record's ends may be
// user groups already (a group report replaces them in the run's own copy of the record).

#include <cstdint>

#include "include/records/stats_record.h"

namespace engine {

struct ReportQueryContext;

// Which ends are local (bit 31 clear) and which remote.
namespace direction {
inline constexpr uint32_t kLocalToRemote = 0;  // first end local, second remote
inline constexpr uint32_t kRemoteToLocal = 1;
inline constexpr uint32_t kLocalToLocal = 2;
inline constexpr uint32_t kRemoteToRemote = 3;
}  // namespace direction

uint32_t DirectionOf(const records::StatsRecord& record);

// The index of the record's traffic type in the engine's TrafficTypeTable.
uint32_t TrafficTypeOf(uint32_t type, uint32_t subtype);
uint32_t TrafficTypeOf(const records::StatsRecord& record);

// The category of the record's traffic type when it has one; otherwise the category of the
// record's site: the first end's when the record runs from remote to local, else the second's.
uint32_t CategoryOf(const records::StatsRecord& record);

// The rating level (0-3) of CategoryOf.
uint32_t RatingOf(const records::StatsRecord& record);

// The series key by ColorBy: 3 the traffic type, 4 the category, 5 the rating, 6 and 7 the
// subtype (port or socket), otherwise 0.
uint32_t SeriesKeyOf(const ReportQueryContext& context, const records::StatsRecord& record);

// The bytes the record counts: with a direction filter (TrafficKind 2) the first end's (value 1)
// or the second end's (any other value), otherwise both ends'.
uint64_t RecordVolume(const ReportQueryContext& context, const records::StatsRecord& record);

// The fixed number of series of a ColorBy: 1 -> 1, 2 -> 2, 3 -> the number of traffic types,
// 5 -> 4, 14 -> 3; 0 for the others, whose series are the keys the records bring.
uint32_t SeriesCountOf(uint32_t color_by);

}  // namespace engine
