#include "engine/names/name_discovery_seam.h"

#include "engine/core/engine_state.h"
#include "platform/runtime/clock.h"

namespace engine {

// No name discovery is built yet: nothing to initialise, and the thread idles until the stop.
NameDiscoveryCalls DefaultNameDiscoveryCalls() {
    NameDiscoveryCalls calls;
    calls.InitNetBios = [] {};
    calls.AuxRoutines = [] {
        StopEvent().Wait(platform::runtime::kInfinite);
        return 0;
    };
    return calls;
}

NameDiscoveryCalls& NameDiscoverySeam() {
    static NameDiscoveryCalls calls = DefaultNameDiscoveryCalls();
    return calls;
}

}  // namespace engine
