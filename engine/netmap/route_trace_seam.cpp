#include "engine/netmap/route_trace_seam.h"

#include "engine/netmap/network_map_settings.h"
#include "engine/netmap/route_tracer.h"

namespace engine {

RouteTraceCalls DefaultRouteTraceCalls() {
    return RouteTraceCalls{
        [] { return CurrentNetworkMapSwitches(); },
        [](uint32_t last) { return engine::IsRouteTraceDue(last); },
        [](uint32_t id, uint32_t address, const uint8_t* hardware_address) {
            TheRouteTracer().QueueRouteTrace(id, address, hardware_address);
        },
    };
}

RouteTraceCalls& RouteTraceSeam() {
    static RouteTraceCalls calls = DefaultRouteTraceCalls();
    return calls;
}

}  // namespace engine
