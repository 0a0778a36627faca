#include "engine/netmap/network_map_seam.h"

#include "engine/core/engine_state.h"
#include "platform/runtime/clock.h"

namespace engine {

// No network map is built yet: no settings or types to read, and the route tracer idles until the
// stop.
NetworkMapCalls DefaultNetworkMapCalls() {
    NetworkMapCalls calls;
    calls.LoadNetworkMapSettings = [] {};
    calls.LoadTrafficTypes = [](const std::string&) { return 0; };
    calls.TraceRoutes = [] {
        StopEvent().Wait(platform::runtime::kInfinite);
        return 0;
    };
    return calls;
}

NetworkMapCalls& NetworkMapSeam() {
    static NetworkMapCalls calls = DefaultNetworkMapCalls();
    return calls;
}

}  // namespace engine
