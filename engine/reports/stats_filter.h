#pragma once
// Whether a statistics record belongs to a report, and the node tests the filter and the report
// kinds share. A record is classified once per run: its verdict is kept in its own time field,
// in the run's private copy-on-write mapping of the statistics file (the file never changes).
// Times are below 2^31, so bit 31 is free to say "classified": 0xFFFFFFFF is a rejected record,
// any other time with bit 31 set an accepted one. Whatever reads a record's time during a run
// masks bit 31 off and treats 0xFFFFFFFF as rejected (RecordTime, IsRecordRejected).

#include <cstdint>

#include "engine/identity/endpoint_id.h"
#include "include/records/stats_record.h"

namespace engine {

struct ReportQueryContext;

inline constexpr uint32_t kRecordRejected = 0xFFFFFFFF;
inline constexpr uint32_t kRecordClassified = 0x80000000;

constexpr uint32_t RecordTime(const records::StatsRecord& record) {
    return record.time & ~kRecordClassified;
}
constexpr bool IsRecordClassified(const records::StatsRecord& record) {
    return (record.time & kRecordClassified) != 0;
}
constexpr bool IsRecordRejected(const records::StatsRecord& record) {
    return record.time == kRecordRejected;
}

// Keeps the verdict in the record and returns it.
bool MarkRecordVerdict(records::StatsRecord& record, bool accepted);

// The verdict of the report's filter on the record, worked out on the first call and kept in the
// record. On the way it may change the run's copy of the record: ColorBy 7 folds dynamic IPX
// sockets into 0x4000 (unless [VTLDATA] DisplayDynamicIPXSockets is set), and a group report
// (Flags 0x8) replaces the local ends by their groups.
bool FilterStatsRecord(ReportQueryContext& context, records::StatsRecord& record);

// A group report's replacement of the ends by their user groups: each end that is in a group
// becomes the group id; false (the record is out) when a local end is in no group. The record
// may be half changed when it is out.
bool ReplaceEndsWithGroups(ReportQueryContext& context, records::StatsRecord& record);

// The filters by node of every record a report takes: neither end in a group kept out of the
// report, one end in the node list, and for a group report both ends replaced by their groups
// (false when they cannot be).
bool PassesNodeFilters(ReportQueryContext& context, records::StatsRecord& record);

// The user group of a node: 0 for 0 and remote ids, a group id itself, for a local id its group
// (FindUserGroup) or kNoGroup when it is in none. Cached in the context: the groups are read
// from the settings file.
EndpointID GroupOf(ReportQueryContext& context, EndpointID id);

// Whether the node is what NodeID asks for: any node when NodeID is 0; a member when NodeID is a
// user group; otherwise the same machine (a remote id only itself).
bool MatchesNode(ReportQueryContext& context, EndpointID id);

// Whether the node's group is one of the report's node ids (any node when there are none).
bool InNodeList(ReportQueryContext& context, EndpointID id);

}  // namespace engine
