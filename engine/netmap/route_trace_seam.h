#pragma once
// Where the identity tables meet the network map: the [Network Map] switches that decide whether
// a new or returning node is traced, the test whether a node's last trace is old enough, and the
// request itself. QueueRouteTrace may be called while an identity table's lock is held; it takes
// the route queue's lock and then sets the node's trace time under the node's own identity lock
// again (SetLastTraceTime), which is re-entrant for the caller. The calls in force can be
// replaced (tests); the defaults are the network map's own.

#include <cstdint>
#include <functional>

namespace engine {

struct NetworkMapSwitches {
    bool enable = false;      // "Enable"
    bool map_locals = false;  // "Map Locals"
    bool map_sites = false;   // "Map Sites"
};

struct RouteTraceCalls {
    std::function<NetworkMapSwitches()> Switches;
    // IsRouteTraceDue (DBTime of the last trace request) -> whether to trace again.
    std::function<bool(uint32_t last_trace)> IsRouteTraceDue;
    // QueueRouteTrace (EndpointID, IPv4 address, 6-byte hardware address to send the probes to).
    std::function<void(uint32_t id, uint32_t address, const uint8_t* hardware_address)>
        QueueRouteTrace;
};

RouteTraceCalls& RouteTraceSeam();
RouteTraceCalls DefaultRouteTraceCalls();

}  // namespace engine
