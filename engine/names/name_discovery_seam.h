#pragma once
// Where the start-up meets name discovery: `InitNetBios` once at start when capture runs, and the
// name-discovery and schedule thread `AuxRoutines`, created suspended and resumed once the
// connection tables exist; it ends when the stop event is set. The calls in force can be replaced
// (tests); the defaults are what the engine has built.

#include <functional>

namespace engine {

struct NameDiscoveryCalls {
    std::function<void()> InitNetBios;
    std::function<int()> AuxRoutines;
};

NameDiscoveryCalls& NameDiscoverySeam();
NameDiscoveryCalls DefaultNameDiscoveryCalls();

}  // namespace engine
