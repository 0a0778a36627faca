#pragma once
// The nodes and series of a report. Every end of an accepted record is either a report node
// (a local node the report is about) or an other node (its partners: sites, and local nodes
// the report is not about); one of the two maps supplies the rows. Numbered in map order, the
// report nodes come first and the other nodes after them, so one index names any node of the run.

#include <cstdint>

#include "engine/identity/endpoint_id.h"

namespace engine {

struct ReportQueryContext;

// Puts the node into its map; a node already there stays as it is. A local id is a report node
// with ExcludeIntranet, when neither a local or group NodeID nor node ids restrict the report,
// or when it matches both (MatchesNode, InNodeList); everything else is an other node.
void AddReportNode(ReportQueryContext& context, EndpointID id);

// Walks the main records: counts those the report's filter accepts (the events filter for
// BreakBy 8, FilterStatsRecord otherwise), adds their ends to the node maps (for BreakBy 3 only
// ends with an address) and numbers the series their keys need. With Flags 0x10 the maps hold
// only the summary keys: 0xFFFFFFFF among the report nodes and 0 among the other nodes. False
// when memory ran out.
bool CollectReportNodes(ReportQueryContext& context);

// Numbers both maps 0, 1, 2 ... in map order. A node added later has no index until the maps
// are numbered again.
void NumberReportNodes(ReportQueryContext& context);

// The node's index: its number among the report nodes, or the number of report nodes plus its
// number among the other nodes; -1 when it is in neither map or not numbered.
int32_t NodeIndex(const ReportQueryContext& context, EndpointID id);

// The node of an index; kNoNode when no node has it.
EndpointID NodeAtIndex(const ReportQueryContext& context, int32_t index);

}  // namespace engine
