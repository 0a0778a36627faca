#pragma once
// The network-map report (BreakBy 10): the routes the route tracer measured, as segments between
// the nodes of each route, for the console's network map. It ignores the report's time range,
// node and filters: the map is built from every measurement up to now. After the echo and the
// node list the reply is "Count:%X\n" (the nodes of the selected routes) and, unless that is 0,
// the segments "%X;%X;%X;0;" (start node, end node, hop number), the last ";" a line feed.

namespace engine {

struct ReportQueryContext;

// Room left in the reply buffer at which the segments so far go out as a frame.
inline constexpr unsigned kNetworkMapFlushAt = 40;

// BreakBy 10: the routes to local nodes (`local_destinations`, ColorBy 12) or to remote sites.
// Sets the context's completion flag to its outcome.
void RunNetworkMapReport(ReportQueryContext& context, bool local_destinations);

}  // namespace engine
