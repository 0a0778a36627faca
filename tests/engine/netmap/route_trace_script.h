#pragma once
// A route tracer driven by hand: its probes are recorded instead of written, its rows collected,
// and the answers to its probes built byte by byte (echo replies of the traced node and
// time-exceeded messages of the routers on the way), under a fake clock.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/time_now.h"
#include "engine/net/local_addresses.h"
#include "engine/netmap/route_tracer.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/netmap/network_map_test_support.h"

namespace netmap_test {

using Bytes = std::vector<uint8_t>;

inline const capture::HardwareAddress kRouterMac = {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
inline const uint32_t kEngineIp = Ip(10, 0, 0, 1);
inline constexpr uint16_t kIdentifier = 0x4242;

// What a probe carried, read back from its bytes.
struct SentProbe {
    capture::HardwareAddress to{};
    Bytes packet;
    uint8_t ttl() const { return packet[8]; }
    uint32_t destination() const {
        uint32_t d;
        std::memcpy(&d, packet.data() + 16, 4);
        return d;
    }
    uint16_t slot() const { return static_cast<uint16_t>(packet[26] << 8 | packet[27]); }
    uint64_t counter() const {
        uint64_t c = 0;
        for (int i = 0; i < 8; ++i) c |= uint64_t{packet[28 + i]} << (8 * i);
        return c;
    }
};

inline void PutAddress(Bytes& out, size_t at, uint32_t address) { std::memcpy(out.data() + at, &address, 4); }

// An IPv4 packet from `from` to the engine carrying `icmp`.
inline Bytes IpPacket(uint32_t from, const Bytes& icmp) {
    Bytes p(20, 0);
    p[0] = 0x45;
    p[2] = 0;
    p[3] = static_cast<uint8_t>(20 + icmp.size());
    p[8] = 64;
    p[9] = 1;
    PutAddress(p, 12, from);
    PutAddress(p, 16, kEngineIp);
    p.insert(p.end(), icmp.begin(), icmp.end());
    return p;
}

// The echo reply of `from` to a probe of `slot`.
inline Bytes EchoReply(uint32_t from, uint16_t slot, uint16_t identifier = kIdentifier) {
    Bytes icmp = {0, 0, 0, 0, uint8_t(identifier >> 8), uint8_t(identifier), uint8_t(slot >> 8),
                  uint8_t(slot)};
    icmp.resize(16, 0);
    return IpPacket(from, icmp);
}

// The time-exceeded message of `router` quoting the probe's IPv4 header and 8 ICMP bytes.
inline Bytes TimeExceeded(uint32_t router, const Bytes& probe) {
    Bytes icmp = {11, 0, 0, 0, 0, 0, 0, 0};
    icmp.insert(icmp.end(), probe.begin(), probe.begin() + 28);
    return IpPacket(router, icmp);
}

class RouteTraceScript : public ::testing::Test {
protected:
    static constexpr int64_t kNow = 984236400;  // 2001-03-10 15:00:00 UTC

    void SetUp() override {
        clock_ = std::make_shared<platform::runtime::FakeClock>(
            platform::runtime::UnixSecondsToFileTime(kNow), 1'000'000'000);
        scoped_clock_ = std::make_unique<platform::runtime::ScopedClock>(clock_);
        engine::ForgetTimeNow();
        engine::SetLocalAddress(kEngineIp);
        engine::RouteTracer::Calls calls;
        calls.SendPacket = [this](const capture::HardwareAddress& to, std::span<const uint8_t> p) {
            std::lock_guard<std::mutex> hold(lock_);
            if (!send_ok_) return false;
            sent_.push_back(SentProbe{to, Bytes(p.begin(), p.end())});
            return true;
        };
        calls.StoreRow = [this](const engine::NetworkMapRow& row) {
            std::lock_guard<std::mutex> hold(lock_);
            rows_.push_back(row);
            return true;
        };
        calls.SetLastTraceTime = [this](uint32_t id, uint32_t time) {
            std::lock_guard<std::mutex> hold(lock_);
            trace_times_.push_back({id, time});
        };
        calls.CaptureRuns = [this] { return capture_runs_; };
        calls.ProbeIdentifier = [] { return kIdentifier; };
        tracer_ = std::make_unique<engine::RouteTracer>(std::move(calls));
    }
    void TearDown() override {
        tracer_.reset();
        engine::ResetLocalAddresses();
        scoped_clock_.reset();
        engine::ForgetTimeNow();
    }

    // Queues a trace of `node` behind the router.
    void Queue(uint32_t id, uint32_t node) { tracer_->QueueRouteTrace(id, node, kRouterMac.data()); }

    // One pass, then the clock moves on by the 500 ms the tracer waits.
    void Pass() {
        tracer_->Pass();
        clock_->AdvanceMilliseconds(500);
        engine::ForgetTimeNow();
    }

    // The answer arrives `microseconds` after the probe went out.
    void Answer(const Bytes& reply, const SentProbe& probe, uint64_t microseconds) {
        tracer_->RouteTraceReply(reply, probe.counter() + microseconds * 10);
    }

    std::vector<SentProbe> Sent() {
        std::lock_guard<std::mutex> hold(lock_);
        return sent_;
    }
    std::vector<engine::NetworkMapRow> Rows() {
        std::lock_guard<std::mutex> hold(lock_);
        return rows_;
    }

    std::shared_ptr<platform::runtime::FakeClock> clock_;
    std::unique_ptr<platform::runtime::ScopedClock> scoped_clock_;
    std::unique_ptr<engine::RouteTracer> tracer_;
    std::mutex lock_;
    bool send_ok_ = true;
    bool capture_runs_ = true;
    std::vector<SentProbe> sent_;
    std::vector<engine::NetworkMapRow> rows_;
    std::vector<std::pair<uint32_t, uint32_t>> trace_times_;
};

}  // namespace netmap_test
