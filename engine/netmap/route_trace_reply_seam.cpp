#include "engine/netmap/route_trace_reply_seam.h"

namespace engine {

RouteTraceReplyCalls DefaultRouteTraceReplyCalls() {
    return RouteTraceReplyCalls{
        [] { return false; },
        [](std::span<const uint8_t>, uint64_t) {},
    };
}

RouteTraceReplyCalls& RouteTraceReplySeam() {
    static RouteTraceReplyCalls calls = DefaultRouteTraceReplyCalls();
    return calls;
}

}  // namespace engine
