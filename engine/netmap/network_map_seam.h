#pragma once
// Where the engine meets the network map: its settings and the traffic types are read at load,
// and the route tracer thread `TraceRoutes` runs from the start until the stop event. The calls in
// force can be replaced (tests); the defaults are what the engine has built.

#include <functional>
#include <string>

namespace engine {

struct NetworkMapCalls {
    std::function<void()> LoadNetworkMapSettings;
    // LoadTrafficTypes (settings file, empty = none) -> the number of types read
    std::function<int(const std::string& settings_file)> LoadTrafficTypes;
    std::function<int()> TraceRoutes;
};

NetworkMapCalls& NetworkMapSeam();
NetworkMapCalls DefaultNetworkMapCalls();

}  // namespace engine
