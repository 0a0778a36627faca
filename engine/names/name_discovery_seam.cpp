#include "engine/names/name_discovery_seam.h"

#include "engine/names/aux_routines.h"

namespace engine {

NameDiscoveryCalls DefaultNameDiscoveryCalls() {
    NameDiscoveryCalls calls;
    calls.InitNetBios = [] { InitNetBios(); };
    calls.AuxRoutines = [] { return AuxRoutines(); };
    return calls;
}

NameDiscoveryCalls& NameDiscoverySeam() {
    static NameDiscoveryCalls calls = DefaultNameDiscoveryCalls();
    return calls;
}

}  // namespace engine
