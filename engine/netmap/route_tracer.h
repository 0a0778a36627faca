#pragma once
// The route tracer: for each node that is due, ICMP echo probes with growing time-to-live values
// go out through the capture channel, one per 500 ms pass, at most 20 outstanding, in 5 rounds
// over the hops up to the hop limit (20, lowered to the time-to-live at which the node itself
// answered). The packet decoder hands back the answers (RouteTraceReply); round-trip times are
// averaged per hop, and a finished trace stores one Network_Map row per answering hop.
//
// Locks: the queue lock guards the request queue; the probe lock guards the current request, the
// probe slots, the hop table, the outstanding count and the hop limit. A trace is finished, and
// its rows stored, under the probe lock: the probe lock comes before the recordset's lock. The
// identity tables call QueueRouteTrace under their own lock; the node's trace time is set after
// the queue lock is left.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>

#include "engine/netmap/network_map_recordset.h"
#include "include/capture/device_protocol.h"
#include "platform/runtime/event.h"

namespace engine {

struct RouteTraceRequest {
    uint32_t id = 0;       // EndpointID of the node
    uint32_t address = 0;  // its IPv4 address, network byte order
    capture::HardwareAddress hardware{};  // where the probes go
};

class RouteTracer {
public:
    static constexpr uint32_t kSlots = 20;
    static constexpr uint32_t kMaxHops = 20;
    static constexpr uint32_t kRounds = 5;
    static constexpr uint32_t kPassMilliseconds = 500;
    static constexpr uint32_t kAnswerWaitMilliseconds = 20000;

    struct Hop {
        uint32_t address = 0;  // the responder, 0 = none yet
        uint32_t count = 0;
        uint32_t total = 0;    // microseconds
    };

    // What the tracer uses of the rest of the engine; the defaults are the engine's own.
    struct Calls {
        // SendRouteProbe's write: the packet behind the link header of the capture medium.
        std::function<bool(const capture::HardwareAddress& to, std::span<const uint8_t> packet)>
            SendPacket;
        // Stores one row (NetworkMapRecordset::AddRecord on the engine's recordset).
        std::function<bool(const NetworkMapRow& row)> StoreRow;
        // Sets the node's last route-trace request time (the identity tables).
        std::function<void(uint32_t id, uint32_t time)> SetLastTraceTime;
        // Whether probes can go out: the capture source is open.
        std::function<bool()> CaptureRuns;
        // The ICMP identifier: the low 16 bits of the process identifier.
        std::function<uint16_t()> ProbeIdentifier;
    };
    static Calls DefaultCalls();

    RouteTracer() : calls_(DefaultCalls()) {}
    explicit RouteTracer(Calls calls) : calls_(std::move(calls)) {}

    // QueueRouteTrace: refuses address 0, the local address and all-0 or all-1 hardware
    // addresses; otherwise appends the request and sets the node's last request time.
    void QueueRouteTrace(uint32_t id, uint32_t address, const uint8_t* hardware_address);
    // RouteTraceReply: records the answer to an outstanding probe (packet from its IPv4 header,
    // capture timestamp in performance-counter ticks).
    void RouteTraceReply(std::span<const uint8_t> packet, uint64_t timestamp);
    // One 500 ms pass of the tracer thread.
    void Pass();
    // The tracer thread's loop until the stop event; at once when tracing is off. While there is
    // nothing to trace it waits for a request (or the stop) instead of waking every 500 ms, and
    // without capture it only waits for the stop.
    int TraceRoutes();

    // SendRouteProbe: builds and writes one probe; the performance counter it carries goes to
    // `counter`. Whether the frame was written.
    bool SendRouteProbe(const RouteTraceRequest& request, uint32_t ttl, uint32_t slot,
                        uint64_t& counter);

    // ---- State, for tests.
    size_t QueuedCount();
    uint32_t Outstanding();
    uint32_t HopLimit();
    bool Running();
    Hop HopAt(uint32_t hop);  // hop 1-20
    // Back to the state at load.
    void Reset();

private:
    struct Slot {
        uint64_t counter = 0;
        uint32_t target = 0;
        uint32_t ttl = 0;
        bool in_use = false;
    };

    // The caller holds the probe lock.
    void FinishTraceLocked();
    // No request is current or waiting and no probe is outstanding.
    bool Idle();

    Calls calls_;

    std::mutex queue_lock_;
    std::deque<RouteTraceRequest> queue_;
    // Set by each request queued: wakes an idle tracer thread.
    platform::runtime::Event queued_{platform::runtime::ResetMode::kAuto};

    std::mutex probe_lock_;
    RouteTraceRequest current_{};
    bool has_request_ = false;  // taken from the queue and not yet finished
    bool running_ = false;      // a probe of it went out
    uint32_t trace_start_ = 0;
    uint32_t rounds_left_ = 0;
    uint32_t ttl_ = 1;
    uint32_t next_slot_ = 0;
    uint32_t last_send_tick_ = 0;
    std::array<Slot, kSlots> slots_{};
    std::array<Hop, kMaxHops> hops_{};
    uint32_t outstanding_ = 0;
    uint32_t hop_limit_ = kMaxHops;

    // Guarded by the probe lock, under which every probe is sent.
    uint16_t identification_ = 0;
};

// The engine's tracer.
RouteTracer& TheRouteTracer();

}  // namespace engine
