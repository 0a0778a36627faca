#include "engine/reports/report_nodes.h"

#include <new>
#include <set>

#include "engine/identity/identity_tables.h"
#include "engine/reports/record_classifiers.h"
#include "engine/reports/report_flags.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_rows_seam.h"
#include "engine/reports/stats_filter.h"

namespace engine {
namespace {

// The keys of the one summary row.
constexpr EndpointID kSummaryReportNode = 0xFFFFFFFF;
constexpr EndpointID kSummaryOtherNode = 0;

bool IsReportNode(ReportQueryContext& context, EndpointID id) {
    const console::ReportParams& p = context.params;
    if ((p.Options & report_option::kExcludeIntranet) != 0) return true;
    const bool node_restricts = p.NodeID != kNoNode && !IsRemoteID(p.NodeID);
    const bool list_restricts = p.NodeCount != 0;
    if (!node_restricts && !list_restricts) return true;
    return MatchesNode(context, id) && InNodeList(context, id);
}

// Series: with a fixed count each key below it that the records brought gets the next column
// (ColorBy 2 and 14 show all of theirs), the others none; without one, the keys brought are
// the columns, in ascending order.
void NumberSeries(ReportQueryContext& context, const std::set<uint32_t>& present) {
    const uint32_t color = context.params.ColorBy;
    context.series_map.clear();
    int32_t column = 0;
    if (context.fixed_series_count != 0) {
        const bool every_key = color == color_by::kDirection || color == color_by::kTrafficKind;
        for (uint32_t key = 0; key < context.fixed_series_count; ++key) {
            context.series_map[key] = (every_key || present.count(key) != 0) ? column++ : -1;
        }
    } else {
        for (const uint32_t key : present) context.series_map[key] = column++;
        context.fixed_series_count = static_cast<uint32_t>(column);
    }
    context.series_in_use = static_cast<uint32_t>(column);
}

}  // namespace

void AddReportNode(ReportQueryContext& context, EndpointID id) {
    if (!IsRemoteID(id) && IsReportNode(context, id)) {
        context.report_nodes.try_emplace(id, kUnnumberedNode);
        return;
    }
    context.other_nodes.try_emplace(id, kUnnumberedNode);
}

bool CollectReportNodes(ReportQueryContext& context) {
    try {
        const console::ReportParams& p = context.params;
        const bool events = p.BreakBy == break_by::kEvents;
        const bool summary = (p.Flags & report_flag::kSummaryRow) != 0;
        const bool need_address = p.BreakBy == break_by::kNodeTable;
        const ReportRowsCalls& rows = ReportRowsSeam();

        context.fixed_series_count = events ? 0 : SeriesCountOf(p.ColorBy);
        context.matched_records = 0;
        if (summary) {
            context.report_nodes.try_emplace(kSummaryReportNode, kUnnumberedNode);
            context.other_nodes.try_emplace(kSummaryOtherNode, kUnnumberedNode);
        }

        const auto add_end = [&](EndpointID id) {
            if (need_address && Identities().GetIDAddress(id) == 0) return;
            AddReportNode(context, id);
        };
        std::set<uint32_t> present;
        for (uint32_t i = 0; i < context.main_count; ++i) {
            records::StatsRecord& record = context.main_records[i];
            const bool accepted =
                events ? rows.EventFilter(context, record) : FilterStatsRecord(context, record);
            if (!accepted) continue;
            ++context.matched_records;
            if (!events) present.insert(SeriesKeyOf(context, record));
            if (!summary) {
                add_end(record.id1);
                add_end(record.id2);
            }
        }

        if (events) {
            context.series_map.clear();
            context.series_in_use = 0;
        } else {
            NumberSeries(context, present);
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void NumberReportNodes(ReportQueryContext& context) {
    context.node_order.clear();
    context.node_order.reserve(context.report_nodes.size() + context.other_nodes.size());
    for (ReportNodeMap* map : {&context.report_nodes, &context.other_nodes}) {
        uint32_t number = 0;
        for (auto& [id, index] : *map) {
            index = number++;
            context.node_order.push_back(id);
        }
    }
    context.numbered_report_nodes = static_cast<uint32_t>(context.report_nodes.size());
}

int32_t NodeIndex(const ReportQueryContext& context, EndpointID id) {
    // Each id is in one map only, so both are searched: a local node the report is not about
    // is an other node and has its index there.
    if (const auto it = context.report_nodes.find(id); it != context.report_nodes.end()) {
        return it->second == kUnnumberedNode ? -1 : static_cast<int32_t>(it->second);
    }
    if (const auto it = context.other_nodes.find(id); it != context.other_nodes.end()) {
        if (it->second == kUnnumberedNode) return -1;
        return static_cast<int32_t>(context.numbered_report_nodes + it->second);
    }
    return -1;
}

EndpointID NodeAtIndex(const ReportQueryContext& context, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= context.node_order.size()) return kNoNode;
    return context.node_order[static_cast<size_t>(index)];
}

}  // namespace engine
