#include "engine/categories/preload_switches_seam.h"

namespace engine {

PreloadSwitchCalls DefaultPreloadSwitchCalls() {
    return PreloadSwitchCalls{
        [](uint32_t) { return false; },
        [] { return false; },
        [] { return false; },
    };
}

PreloadSwitchCalls& PreloadSwitchesSeam() {
    static PreloadSwitchCalls calls = DefaultPreloadSwitchCalls();
    return calls;
}

}  // namespace engine
