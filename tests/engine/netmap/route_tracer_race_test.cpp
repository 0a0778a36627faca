// Answers recorded on two analysis threads while the tracer sends probes and finishes traces:
// every answer counts once at its hop, and no probe slot is freed twice.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <thread>

#include "tests/engine/netmap/route_trace_script.h"

namespace {

using netmap_test::Bytes;
using netmap_test::Ip;
using netmap_test::SentProbe;
using netmap_test::TimeExceeded;

const uint32_t kNode = Ip(192, 0, 2, 80);
constexpr int kTraces = 4;
constexpr uint32_t kHops = 20;

TEST(RouteTracerRace, answers_on_two_threads_count_once_per_probe_while_traces_run_and_end) {
    auto clock = std::make_shared<platform::runtime::FakeClock>();
    platform::runtime::ScopedClock scoped_clock(clock);
    engine::SetLocalAddress(netmap_test::kEngineIp);

    std::mutex lock;
    std::condition_variable changed;
    std::deque<SentProbe> to_answer;
    bool stopping = false;
    std::atomic<size_t> rows{0};

    engine::RouteTracer::Calls calls;
    calls.SendPacket = [&](const capture::HardwareAddress& to, std::span<const uint8_t> packet) {
        {
            std::lock_guard<std::mutex> hold(lock);
            to_answer.push_back(SentProbe{to, Bytes(packet.begin(), packet.end())});
        }
        changed.notify_one();
        return true;
    };
    calls.StoreRow = [&](const engine::NetworkMapRow&) {
        ++rows;
        return true;
    };
    calls.SetLastTraceTime = [](uint32_t, uint32_t) {};
    calls.CaptureRuns = [] { return true; };
    calls.ProbeIdentifier = [] { return netmap_test::kIdentifier; };
    engine::RouteTracer tracer(calls);

    // Each probe is answered by the router of its hop, 100 µs per hop away; foreign answers in
    // between are ignored.
    auto answer = [&] {
        for (;;) {
            SentProbe probe;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return stopping || !to_answer.empty(); });
                if (to_answer.empty()) return;
                probe = std::move(to_answer.front());
                to_answer.pop_front();
            }
            Bytes foreign = TimeExceeded(Ip(172, 16, probe.ttl(), 1), probe.packet);
            foreign[20 + 8 + 20 + 4] ^= 0xFF;
            tracer.RouteTraceReply(foreign, probe.counter());
            tracer.RouteTraceReply(TimeExceeded(Ip(172, 16, probe.ttl(), 1), probe.packet),
                                   probe.counter() + uint64_t{probe.ttl()} * 1000);
        }
    };
    std::thread first(answer), second(answer);

    for (int trace = 0; trace < kTraces; ++trace) {
        tracer.QueueRouteTrace(0x80000001, kNode, netmap_test::kRouterMac.data());
        const size_t rows_after = size_t{kHops} * (trace + 1);
        while (rows.load() < rows_after) {
            tracer.Pass();
            ASSERT_LE(tracer.Outstanding(), engine::RouteTracer::kSlots);
            std::this_thread::yield();
        }
        EXPECT_EQ(rows.load(), rows_after);
        EXPECT_EQ(tracer.Outstanding(), 0u);
        for (uint32_t hop = 1; hop <= kHops; ++hop) {
            const engine::RouteTracer::Hop h = tracer.HopAt(hop);
            EXPECT_EQ(h.count, engine::RouteTracer::kRounds) << "hop " << hop;
            EXPECT_EQ(h.total, engine::RouteTracer::kRounds * hop * 100) << "hop " << hop;
        }
    }

    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    changed.notify_all();
    first.join();
    second.join();
    engine::ResetLocalAddresses();
}

}  // namespace
