#include "engine/identity/preload_sites_seam.h"

namespace engine {

PreloadSiteCalls DefaultPreloadSiteCalls() {
    return PreloadSiteCalls{
        [] { return PreloadSiteCounts{}; },
        [] { return uint32_t{0}; },
        [](uint32_t, PreloadSite&) { return false; },
    };
}

PreloadSiteCalls& PreloadSitesSeam() {
    static PreloadSiteCalls calls = DefaultPreloadSiteCalls();
    return calls;
}

}  // namespace engine
