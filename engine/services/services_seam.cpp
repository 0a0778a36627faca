#include "engine/services/services_seam.h"

#include "engine/core/engine_state.h"
#include "engine/services/console_server.h"
#include "platform/runtime/clock.h"

namespace engine {

// The web RPC server is not built yet: its thread idles until the engine stops (the shutdown sets
// the stop event before it stops the web RPC server).
ServicesCalls DefaultServicesCalls() {
    ServicesCalls calls;
    calls.GetRPC = GetRPC;
    calls.StartLPC = [] {
        StopEvent().Wait(platform::runtime::kInfinite);
        return 0;
    };
    calls.StopLPC = [] {};
    return calls;
}

ServicesCalls& ServicesSeam() {
    static ServicesCalls calls = DefaultServicesCalls();
    return calls;
}

}  // namespace engine
