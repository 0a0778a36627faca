#include "engine/netmap/route_trace_seam.h"

namespace engine {

RouteTraceCalls DefaultRouteTraceCalls() {
    return RouteTraceCalls{
        [] { return NetworkMapSwitches{}; },
        [](uint32_t) { return false; },
        [](uint32_t, uint32_t, const uint8_t*) {},
    };
}

RouteTraceCalls& RouteTraceSeam() {
    static RouteTraceCalls calls = DefaultRouteTraceCalls();
    return calls;
}

}  // namespace engine
