#include "engine/reports/stats_filter.h"

#include <algorithm>

#include "common/user_groups/group_membership.h"
#include "engine/core/engine_settings.h"
#include "engine/reports/record_classifiers.h"
#include "engine/reports/report_flags.h"
#include "engine/reports/report_query_context.h"

namespace engine {
namespace {

using records::StatsRecord;

// Sockets of IPX from here up to 0x7FFF are handed out for the moment; unless they are to be
// shown one by one, they count as one.
constexpr uint16_t kDynamicSockets = 0x4000;
constexpr uint16_t kLastDynamicSocket = 0x7FFF;

bool PassesTrafficFilter(ReportQueryContext& context, const StatsRecord& record) {
    const console::ReportParams& p = context.params;
    const uint32_t value = p.TrafficValue;
    const bool inverted = (p.Flags & report_flag::kInvertFilter) != 0;
    switch (p.TrafficKind) {
        case traffic_kind::kDirection: {
            // Out only when the wanted direction's sender sent nothing.
            const uint32_t way = DirectionOf(record);
            if (record.volume1 == 0 && way == 1 - value) return false;
            if (record.volume2 == 0 && way == value) return false;
            return true;
        }
        case traffic_kind::kApplication:
            if (value == traffic_kind::kAnyApplication) return true;
            return (TrafficTypeOf(record) != value) == inverted;
        case traffic_kind::kCategory:
            return (CategoryOf(record) != value) == inverted;
        case traffic_kind::kRating:
            return RatingOf(record) == value;
        case traffic_kind::kPort:
        case traffic_kind::kSocket:
            return uint32_t{record.subtype} == value;
        default:
            return true;
    }
}

bool Classify(ReportQueryContext& context, StatsRecord& record) {
    const console::ReportParams& p = context.params;
    if ((p.Options & report_option::kNoEvents) != 0 && record.type == stats_type::kEvent) {
        return false;
    }
    if ((p.Options & report_option::kNoType0) != 0 && record.type == stats_type::kZero) {
        return false;
    }
    if ((p.Options & report_option::kExcludeIntranet) != 0) {
        const uint32_t way = DirectionOf(record);
        if (way == direction::kLocalToLocal || way == direction::kRemoteToRemote) return false;
    }

    if (p.NodeID != 0 && !MatchesNode(context, record.id1) && !MatchesNode(context, record.id2)) {
        return false;
    }

    if (p.ColorBy == color_by::kPort) {
        if (record.type != stats_type::kTcp && record.type != stats_type::kUdp) return false;
    } else if (p.ColorBy == color_by::kSocket) {
        if (record.type != stats_type::kIpx && record.type != stats_type::kSpx) return false;
        if (Settings().DisplayDynamicIPXSockets == 0 && record.subtype > kDynamicSockets &&
            record.subtype <= kLastDynamicSocket) {
            record.subtype = kDynamicSockets;
        }
    }

    if (!PassesTrafficFilter(context, record)) return false;
    return PassesNodeFilters(context, record);
}

}  // namespace

bool PassesNodeFilters(ReportQueryContext& context, StatsRecord& record) {
    if (GroupOf(context, record.id1) == kNodeFilterGroup ||
        GroupOf(context, record.id2) == kNodeFilterGroup) {
        return false;
    }
    if (!InNodeList(context, record.id1) && !InNodeList(context, record.id2)) return false;
    if ((context.params.Flags & report_flag::kGroupReport) != 0 &&
        !ReplaceEndsWithGroups(context, record)) {
        return false;
    }
    return true;
}

bool MarkRecordVerdict(StatsRecord& record, bool accepted) {
    record.time = accepted ? (record.time | kRecordClassified) : kRecordRejected;
    return accepted;
}

bool FilterStatsRecord(ReportQueryContext& context, StatsRecord& record) {
    if (IsRecordClassified(record)) return !IsRecordRejected(record);
    return MarkRecordVerdict(record, Classify(context, record));
}

bool ReplaceEndsWithGroups(ReportQueryContext& context, StatsRecord& record) {
    const EndpointID first = GroupOf(context, record.id1);
    if (first == kNoGroup) return false;
    if (first != 0) record.id1 = first;
    const EndpointID second = GroupOf(context, record.id2);
    if (second == kNoGroup) return false;
    if (second != 0) record.id2 = second;
    return true;
}

EndpointID GroupOf(ReportQueryContext& context, EndpointID id) {
    if (id == kNoNode || IsRemoteID(id)) return 0;
    if (IsGroupID(id)) return id;
    const auto [it, added] = context.group_cache.try_emplace(id, 0);
    if (added) {
        const EndpointID group = user_groups::FindUserGroup(id);
        it->second = group != 0 ? group : kNoGroup;
    }
    return it->second;
}

bool MatchesNode(ReportQueryContext& context, EndpointID id) {
    const EndpointID wanted = context.params.NodeID;
    if (wanted == kNoNode) return true;
    if (IsGroupID(wanted)) return GroupOf(context, id) == wanted;
    return IsSameMachine(id, wanted);
}

bool InNodeList(ReportQueryContext& context, EndpointID id) {
    if (context.params.NodeCount == 0) return true;
    const EndpointID group = GroupOf(context, id);
    const std::vector<uint32_t>& ids = context.params.NodeIds;
    return std::find(ids.begin(), ids.end(), group) != ids.end();
}

}  // namespace engine
