#pragma once
// Where the start-up and shutdown meet the engine's servers: the console listener thread
// `GetRPC`, which runs until the stop event is set, and the web RPC server, whose thread body
// `StartLPC` runs until `StopLPC` ends its listening. The calls in force can be replaced (tests);
// the defaults are what the engine has built.

#include <functional>

namespace engine {

struct ServicesCalls {
    std::function<int()> GetRPC;
    std::function<int()> StartLPC;
    std::function<void()> StopLPC;
};

ServicesCalls& ServicesSeam();
ServicesCalls DefaultServicesCalls();

}  // namespace engine
