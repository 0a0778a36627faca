#include "engine/netmap/route_trace_reply_seam.h"

#include "engine/netmap/network_map_settings.h"
#include "engine/netmap/route_tracer.h"

namespace engine {

RouteTraceReplyCalls DefaultRouteTraceReplyCalls() {
    return RouteTraceReplyCalls{
        [] { return CurrentNetworkMapSwitches().enable; },
        [](std::span<const uint8_t> packet, uint64_t timestamp) {
            TheRouteTracer().RouteTraceReply(packet, timestamp);
        },
    };
}

RouteTraceReplyCalls& RouteTraceReplySeam() {
    static RouteTraceReplyCalls calls = DefaultRouteTraceReplyCalls();
    return calls;
}

}  // namespace engine
