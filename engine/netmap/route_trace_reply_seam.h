#pragma once
// Where the packet decoder hands the network map the ICMP answers to the route tracer's probes:
// every ICMP packet addressed to the engine's own address while [Network Map] Enable is on. The
// calls in force can be replaced (tests); the defaults are the route tracer's own.

#include <cstdint>
#include <functional>
#include <span>

namespace engine {

struct RouteTraceReplyCalls {
    // [Network Map] Enable.
    std::function<bool()> NetworkMapEnabled;
    // RouteTraceReply (the packet from its IP header to the end of the captured bytes, the
    // record's capture timestamp in performance-counter ticks).
    std::function<void(std::span<const uint8_t> packet, uint64_t timestamp)> RouteTraceReply;
};

RouteTraceReplyCalls& RouteTraceReplySeam();
RouteTraceReplyCalls DefaultRouteTraceReplyCalls();

}  // namespace engine
