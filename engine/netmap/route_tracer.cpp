#include "engine/netmap/route_tracer.h"

#include <unistd.h>

#include <algorithm>

#include "engine/actions/forged_frames.h"
#include "engine/actions/link_frame.h"
#include "engine/capture/capture_source.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_state.h"
#include "engine/core/time_now.h"
#include "engine/decode/counter_time.h"
#include "engine/identity/identity_tables.h"
#include "engine/net/local_addresses.h"
#include "engine/netmap/network_map_settings.h"
#include "engine/netmap/route_probe.h"
#include "platform/runtime/clock.h"

namespace engine {

namespace rt = platform::runtime;

namespace {

bool AllBytes(const uint8_t* bytes, uint8_t value) {
    return std::all_of(bytes, bytes + 6, [value](uint8_t b) { return b == value; });
}

}  // namespace

RouteTracer::Calls RouteTracer::DefaultCalls() {
    Calls calls;
    calls.SendPacket = [](const capture::HardwareAddress& to, std::span<const uint8_t> packet) {
        return BuildLinkHeader(to, kEtherTypeIp, packet);
    };
    calls.StoreRow = [](const NetworkMapRow& row) { return TheNetworkMapRecordset().AddRecord(row); };
    calls.SetLastTraceTime = [](uint32_t id, uint32_t time) { Identities().SetLastTraceTime(id, time); };
    calls.CaptureRuns = [] { return TheCaptureSource().IsOpen(); };
    calls.ProbeIdentifier = [] { return static_cast<uint16_t>(getpid() & 0xFFFF); };
    return calls;
}

void RouteTracer::QueueRouteTrace(uint32_t id, uint32_t address, const uint8_t* hardware_address) {
    if (address == 0 || address == LocalAddress() || hardware_address == nullptr ||
        AllBytes(hardware_address, 0x00) || AllBytes(hardware_address, 0xFF)) {
        return;
    }
    RouteTraceRequest request;
    request.id = id;
    request.address = address;
    std::copy(hardware_address, hardware_address + 6, request.hardware.begin());
    {
        std::lock_guard<std::mutex> hold(queue_lock_);
        queue_.push_back(request);
    }
    queued_.Set();
    calls_.SetLastTraceTime(id, GetTimeNow());
}

bool RouteTracer::SendRouteProbe(const RouteTraceRequest& request, uint32_t ttl, uint32_t slot,
                                 uint64_t& counter) {
    RouteProbeFields fields;
    fields.identification = identification_++;
    fields.ttl = static_cast<uint8_t>(ttl);
    fields.source = LocalAddress();
    fields.destination = request.address;
    fields.identifier = calls_.ProbeIdentifier();
    fields.sequence = static_cast<uint16_t>(slot);
    fields.counter = static_cast<uint64_t>(rt::PerformanceCounter());
    counter = fields.counter;
    const auto packet = BuildRouteProbe(fields);
    return calls_.SendPacket(request.hardware, packet);
}

void RouteTracer::RouteTraceReply(std::span<const uint8_t> packet, uint64_t timestamp) {
    const std::optional<RouteProbeAnswer> answer = ReadRouteProbeAnswer(packet);
    if (!answer || answer->identifier != calls_.ProbeIdentifier()) return;

    std::lock_guard<std::mutex> hold(probe_lock_);
    // An echo reply counts only from the node being traced; a router anywhere on the way may
    // send time-exceeded.
    if (answer->echo_reply && (!has_request_ || answer->responder != current_.address)) return;
    if (answer->sequence >= kSlots) return;
    Slot& slot = slots_[answer->sequence];
    if (!slot.in_use) return;
    slot.in_use = false;
    --outstanding_;

    const uint64_t ticks = timestamp - slot.counter;
    const int microseconds = CounterToMicroseconds(static_cast<uint32_t>(ticks),
                                                   static_cast<uint32_t>(ticks >> 32));
    Hop& hop = hops_[slot.ttl - 1];
    hop.address = answer->responder;
    hop.count += 1;
    hop.total += static_cast<uint32_t>(microseconds);
    if (has_request_ && answer->responder == current_.address)
        hop_limit_ = std::min(hop_limit_, slot.ttl);
    DebugTrace("-->ping %d hops %d ms\n", static_cast<int>(slot.ttl), microseconds);
}

void RouteTracer::FinishTraceLocked() {
    // A probe never answered tells nothing of its hop's time: it is freed without a sample.
    for (Slot& slot : slots_) {
        if (!slot.in_use) continue;
        slot.in_use = false;
        --outstanding_;
    }

    NetworkMapRow row;
    row.timestamp = trace_start_;
    row.source = LocalAddress();
    row.dest = current_.address;
    row.to = row.source;
    uint32_t previous_average = 0;
    for (uint32_t number = 1; number <= hop_limit_; ++number) {
        const Hop& hop = hops_[number - 1];
        if (hop.address == 0) continue;
        row.from = row.to;
        row.to = hop.address;
        row.distance = static_cast<int16_t>(number);
        if (hop.count == 0) continue;
        const uint32_t average = hop.total / hop.count;
        row.delay = static_cast<int32_t>(average - previous_average);
        DebugTrace("Hop %d - %d ms\n", static_cast<int>(number), row.delay);
        // A row the database refuses is lost alone (logged); the others are still stored.
        calls_.StoreRow(row);
        previous_average = average;
    }
    running_ = false;
    has_request_ = false;
}

void RouteTracer::Pass() {
    if (!calls_.CaptureRuns()) return;
    std::lock_guard<std::mutex> hold(probe_lock_);

    // A request stays current until its trace is finished: one whose probes cannot be sent yet
    // is tried again on the next pass rather than dropped for the next in the queue.
    if (!has_request_ && outstanding_ == 0) {
        std::lock_guard<std::mutex> queue(queue_lock_);
        if (!queue_.empty()) {
            current_ = queue_.front();
            queue_.pop_front();
            has_request_ = true;
            rounds_left_ = kRounds;
            ttl_ = 1;
            hop_limit_ = kMaxHops;
            trace_start_ = GetTimeNow();
            hops_.fill(Hop{});
            next_slot_ = 0;
        }
    }

    if (has_request_ && rounds_left_ > 0 && outstanding_ < kSlots) {
        Slot& slot = slots_[next_slot_];
        if (!slot.in_use) {
            slot.target = current_.address;
            slot.ttl = ttl_;
            uint64_t counter = 0;
            if (SendRouteProbe(current_, ttl_, next_slot_, counter)) {
                slot.counter = counter;
                slot.in_use = true;
                ++outstanding_;
                last_send_tick_ = rt::TickCount();
                if (++ttl_ > hop_limit_) {
                    ttl_ = 1;
                    --rounds_left_;
                }
                next_slot_ = (next_slot_ + 1) % kSlots;
                running_ = true;
            }
        }
    }

    if (running_ && (rt::TickCount() - last_send_tick_ > kAnswerWaitMilliseconds || outstanding_ == 0))
        FinishTraceLocked();
}

bool RouteTracer::Idle() {
    std::lock_guard<std::mutex> hold(probe_lock_);
    if (has_request_ || outstanding_ != 0) return false;
    std::lock_guard<std::mutex> queue(queue_lock_);
    return queue_.empty();
}

int RouteTracer::TraceRoutes() {
    const NetworkMapSwitches switches = CurrentNetworkMapSwitches();
    if (!switches.enable || (!switches.map_locals && !switches.map_sites)) return 0;
    rt::Event& stop = StopEvent();
    // The capture source is opened before the tracer starts and not again in this run.
    if (!calls_.CaptureRuns()) {
        stop.Wait(rt::kInfinite);
        return 0;
    }
    for (;;) {
        if (Idle() && !rt::WaitAny({&stop, &queued_}, rt::kInfinite).Signaled(1)) break;
        if (stop.Wait(kPassMilliseconds)) break;
        Pass();
    }
    return 0;
}

size_t RouteTracer::QueuedCount() {
    std::lock_guard<std::mutex> hold(queue_lock_);
    return queue_.size();
}

uint32_t RouteTracer::Outstanding() {
    std::lock_guard<std::mutex> hold(probe_lock_);
    return outstanding_;
}

uint32_t RouteTracer::HopLimit() {
    std::lock_guard<std::mutex> hold(probe_lock_);
    return hop_limit_;
}

bool RouteTracer::Running() {
    std::lock_guard<std::mutex> hold(probe_lock_);
    return running_;
}

RouteTracer::Hop RouteTracer::HopAt(uint32_t hop) {
    std::lock_guard<std::mutex> hold(probe_lock_);
    return hop >= 1 && hop <= kMaxHops ? hops_[hop - 1] : Hop{};
}

void RouteTracer::Reset() {
    std::lock_guard<std::mutex> hold(probe_lock_);
    std::lock_guard<std::mutex> queue(queue_lock_);
    queue_.clear();
    current_ = RouteTraceRequest{};
    has_request_ = running_ = false;
    trace_start_ = rounds_left_ = next_slot_ = last_send_tick_ = 0;
    ttl_ = 1;
    slots_.fill(Slot{});
    hops_.fill(Hop{});
    outstanding_ = 0;
    hop_limit_ = kMaxHops;
    identification_ = 0;
}

RouteTracer& TheRouteTracer() {
    static RouteTracer tracer;
    return tracer;
}

}  // namespace engine
