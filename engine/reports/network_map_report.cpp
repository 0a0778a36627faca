#include "engine/reports/network_map_report.h"

#include <cstdio>
#include <string_view>

#include "engine/identity/endpoint_id.h"
#include "engine/netmap/route_map.h"
#include "engine/reports/reply_buffer.h"
#include "engine/reports/report_nodes.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_reply.h"
#include "engine/reports/report_rows.h"
#include "engine/services/console_connection.h"

namespace engine {
namespace {

bool Selected(EndpointID destination, bool local_destinations) {
    return !IsRemoteID(destination) == local_destinations;
}

bool SendSegments(ReportQueryContext& context, const RouteMap& map, bool local_destinations) {
    ReplyBuffer buffer(*context.connection);
    for (const auto& [destination, route] : map.routes()) {
        if (!Selected(destination, local_destinations)) continue;
        const size_t hops = route.hops.size();
        for (size_t i = 0; i <= hops; ++i) {
            const EndpointID from = i == 0 ? map.start_node() : route.hops[i - 1].id;
            const EndpointID to = i == hops ? destination : route.hops[i].id;
            ItemText item;
            item.Hex(static_cast<uint32_t>(NodeIndex(context, from)), ';')
                .Hex(static_cast<uint32_t>(NodeIndex(context, to)), ';')
                .Hex(i, ';')
                .Hex(0, ';');
            if (!buffer.Add(item.view(), kNetworkMapFlushAt)) return false;
        }
    }
    buffer.EndLine();
    return buffer.Send(true);
}

// Everything but the map's building and freeing; false when the report failed.
bool SendNetworkMap(ReportQueryContext& context, const RouteMap& map, bool local_destinations) {
    AddReportNode(context, map.start_node());
    for (const auto& [destination, route] : map.routes()) {
        AddReportNode(context, destination);
        for (const RouteHop& hop : route.hops) AddReportNode(context, hop.id);
    }
    NumberReportNodes(context);

    if (context.connection == nullptr) return true;
    if (!EchoReportParams(context) || !SendSitesList(context, true, true)) return false;

    const size_t count = map.CountNodes(local_destinations);
    char text[32];
    std::snprintf(text, sizeof text, "Count:%zX\n", count);
    if (count == 0) {
        // Nothing to draw: the count is the last frame.
        if (!SendFrame(*context.connection, std::string_view(text), true)) return false;
        context.completed = true;
        return true;
    }
    if (!SendFrame(*context.connection, std::string_view(text), false)) return false;
    if (!SendSegments(context, map, local_destinations)) return false;
    context.completed = true;
    return true;
}

}  // namespace

void RunNetworkMapReport(ReportQueryContext& context, bool local_destinations) {
    RouteMap map;
    const bool ok = map.Build() && SendNetworkMap(context, map, local_destinations);
    map.Clear();
    if (!ok) {
        SendReportError(context, report_error::kServerError);
        return;
    }
    context.completed = true;
}

}  // namespace engine
