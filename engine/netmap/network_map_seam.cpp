#include "engine/netmap/network_map_seam.h"

#include "engine/netmap/network_map_settings.h"
#include "engine/netmap/route_tracer.h"
#include "engine/netmap/traffic_types.h"

namespace engine {

NetworkMapCalls DefaultNetworkMapCalls() {
    NetworkMapCalls calls;
    calls.LoadNetworkMapSettings = [] { engine::LoadNetworkMapSettings(); };
    calls.LoadTrafficTypes = [](const std::string& file) { return engine::LoadTrafficTypes(file); };
    calls.TraceRoutes = [] { return TheRouteTracer().TraceRoutes(); };
    return calls;
}

NetworkMapCalls& NetworkMapSeam() {
    static NetworkMapCalls calls = DefaultNetworkMapCalls();
    return calls;
}

}  // namespace engine
