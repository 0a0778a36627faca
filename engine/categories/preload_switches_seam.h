#pragma once
// Where the PreloadCache set-up of a packet-analysis thread meets the [Preload] switches of the
// settings file: which categories' sites, and whether their names and their addresses, are
// loaded ahead. The calls in force can be replaced (tests); the default asks the engine's own
// switches (preload_settings.h), each read from the settings file on its first test.

#include <cstdint>
#include <functional>

namespace engine {

struct PreloadSwitchCalls {
    std::function<bool(uint32_t category)> IsPreloadCategory;
    std::function<bool()> IsPreloadNames;
    std::function<bool()> IsPreloadAddresses;
};

PreloadSwitchCalls& PreloadSwitchesSeam();
PreloadSwitchCalls DefaultPreloadSwitchCalls();

}  // namespace engine
