#include "engine/categories/preload_switches_seam.h"

#include "engine/categories/preload_settings.h"

namespace engine {

PreloadSwitchCalls DefaultPreloadSwitchCalls() {
    return PreloadSwitchCalls{
        [](uint32_t category) { return IsPreloadCategory(category); },
        [] { return IsPreloadNames(); },
        [] { return IsPreloadAddresses(); },
    };
}

PreloadSwitchCalls& PreloadSwitchesSeam() {
    static PreloadSwitchCalls calls = DefaultPreloadSwitchCalls();
    return calls;
}

}  // namespace engine
