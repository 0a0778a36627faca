#include "engine/netmap/route_tracer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

#include "engine/core/engine_state.h"
#include "engine/netmap/network_map_settings.h"

#include "tests/engine/netmap/route_trace_script.h"

namespace {

using engine::NetworkMapRow;
using engine::RouteTracer;
using netmap_test::Bytes;
using netmap_test::EchoReply;
using netmap_test::Ip;
using netmap_test::kEngineIp;
using netmap_test::Row;
using netmap_test::SentProbe;
using netmap_test::TimeExceeded;

const uint32_t kNode = Ip(192, 0, 2, 80);
const uint32_t kRouter1 = Ip(10, 0, 0, 254);
const uint32_t kRouter2 = Ip(172, 16, 0, 1);
const uint32_t kRouter3 = Ip(172, 16, 1, 1);
constexpr uint32_t kNodeId = 0x80000007;

struct Reply {
    Bytes packet;
    uint64_t microseconds = 0;
};
using Responder = std::function<std::optional<Reply>(const SentProbe& probe, size_t index)>;

class RouteTracerTest : public netmap_test::RouteTraceScript {
protected:
    // Passes until the trace is over, each new probe answered at once as `respond` says. The
    // number of passes.
    int RunTrace(const Responder& respond, int limit = 400) {
        for (int passes = 1; passes <= limit; ++passes) {
            const size_t before = Sent().size();
            Pass();
            const std::vector<SentProbe> sent = Sent();
            if (sent.size() > before) {
                if (const std::optional<Reply> reply = respond(sent.back(), sent.size() - 1))
                    Answer(reply->packet, sent.back(), reply->microseconds);
            }
            if (!sent.empty() && !tracer_->Running()) return passes;
        }
        ADD_FAILURE() << "the trace did not end";
        return limit;
    }

    std::vector<int> SentTtls() {
        std::vector<int> ttls;
        for (const SentProbe& p : Sent()) ttls.push_back(p.ttl());
        return ttls;
    }
};

// Routers at hops 1 and 2, the node itself from time-to-live 3 on; hop h answers in h ms.
std::optional<Reply> ThreeHops(const SentProbe& probe, size_t) {
    const uint64_t us = uint64_t{probe.ttl()} * 1000;
    if (probe.ttl() == 1) return Reply{TimeExceeded(kRouter1, probe.packet), us};
    if (probe.ttl() == 2) return Reply{TimeExceeded(kRouter2, probe.packet), us};
    return Reply{EchoReply(kNode, probe.slot()), us};
}

TEST_F(RouteTracerTest, queue_refuses_no_address_the_local_address_and_all_0_or_all_1_macs) {
    const uint8_t zeros[6] = {0, 0, 0, 0, 0, 0};
    const uint8_t ones[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    tracer_->QueueRouteTrace(1, 0, netmap_test::kRouterMac.data());
    tracer_->QueueRouteTrace(2, kEngineIp, netmap_test::kRouterMac.data());
    tracer_->QueueRouteTrace(3, kNode, zeros);
    tracer_->QueueRouteTrace(4, kNode, ones);
    EXPECT_EQ(tracer_->QueuedCount(), 0u);
    EXPECT_TRUE(trace_times_.empty());

    // The same node may wait twice; each request stamps the node's last request time.
    Queue(kNodeId, kNode);
    Queue(kNodeId, kNode);
    EXPECT_EQ(tracer_->QueuedCount(), 2u);
    const uint32_t now = static_cast<uint32_t>(kNow);
    EXPECT_EQ(trace_times_, (std::vector<std::pair<uint32_t, uint32_t>>{{kNodeId, now}, {kNodeId, now}}));
}

TEST_F(RouteTracerTest, node_answering_at_ttl_3_lowers_the_hop_limit_and_rows_cover_hops_1_to_3) {
    Queue(kNodeId, kNode);
    const uint32_t start = static_cast<uint32_t>(kNow);
    RunTrace(ThreeHops);
    // The first round reached ttl 4 before the node's answer at 3 lowered the limit; then four
    // rounds of 1 to 3.
    EXPECT_EQ(SentTtls(), (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(tracer_->HopLimit(), 3u);
    for (const SentProbe& p : Sent()) {
        EXPECT_EQ(p.to, netmap_test::kRouterMac);
        EXPECT_EQ(p.destination(), kNode);
    }
    EXPECT_EQ(Rows(), (std::vector<NetworkMapRow>{
                          Row(start, kEngineIp, kRouter1, 1, 1000, kEngineIp, kNode),
                          Row(start, kRouter1, kRouter2, 2, 1000, kEngineIp, kNode),
                          Row(start, kRouter2, kNode, 3, 1000, kEngineIp, kNode),
                      }));
    EXPECT_EQ(tracer_->Outstanding(), 0u);
}

TEST_F(RouteTracerTest, silent_hop_gives_no_row_and_a_lost_probe_leaves_its_hop_average) {
    Queue(kNodeId, kNode);
    const uint32_t start = static_cast<uint32_t>(kNow);
    int hop1_answers = 0;
    const Responder respond = [&](const SentProbe& probe, size_t index) -> std::optional<Reply> {
        // Router 1 answers 4 of its 5 probes in 1 ms; router 2 never; the node from hop 3 in 4 ms.
        if (probe.ttl() == 1) {
            if (++hop1_answers == 3) return std::nullopt;
            return Reply{TimeExceeded(kRouter1, probe.packet), 1000};
        }
        if (probe.ttl() == 2) return std::nullopt;
        return Reply{EchoReply(kNode, probe.slot()), 4000};
    };
    // Six probes stay unanswered: the trace waits 20 s after its last probe.
    int passes = 0;
    while (Sent().size() < 16 && passes++ < 100) {
        const size_t before = Sent().size();
        Pass();
        if (Sent().size() > before) {
            const SentProbe probe = Sent().back();
            if (auto reply = respond(probe, before)) Answer(reply->packet, probe, reply->microseconds);
        }
    }
    ASSERT_EQ(Sent().size(), 16u);
    EXPECT_EQ(tracer_->Outstanding(), 6u);
    // The pass of the last probe moved the clock 500 ms; 40 more passes reach 20 s, not more.
    for (int i = 0; i < 40; ++i) Pass();
    EXPECT_TRUE(tracer_->Running());
    Pass();
    EXPECT_FALSE(tracer_->Running());
    EXPECT_EQ(tracer_->Outstanding(), 0u);
    EXPECT_EQ(tracer_->HopAt(1).count, 4u);  // the lost probe added nothing
    EXPECT_EQ(Rows(), (std::vector<NetworkMapRow>{
                          Row(start, kEngineIp, kRouter1, 1, 1000, kEngineIp, kNode),
                          Row(start, kRouter1, kNode, 3, 3000, kEngineIp, kNode),
                      }));
}

TEST_F(RouteTracerTest, only_answers_to_the_engines_outstanding_probes_count) {
    Queue(kNodeId, kNode);
    Pass();
    ASSERT_EQ(Sent().size(), 1u);
    const SentProbe probe = Sent()[0];
    Bytes wrong_identifier = TimeExceeded(kRouter1, probe.packet);
    wrong_identifier[20 + 8 + 20 + 4] ^= 0xFF;
    Bytes not_an_echo = TimeExceeded(kRouter1, probe.packet);
    not_an_echo[20 + 8 + 20] = 13;
    Bytes unreachable = TimeExceeded(kRouter1, probe.packet);
    unreachable[20] = 3;
    const Bytes ignored[] = {
        EchoReply(Ip(192, 0, 2, 81), probe.slot()),    // an echo from another host
        EchoReply(kNode, probe.slot(), 0x4243),         // another identifier
        EchoReply(kNode, 20),                           // no such slot
        EchoReply(kNode, 5),                            // a slot not in use
        wrong_identifier, not_an_echo, unreachable,
        Bytes(probe.packet.begin(), probe.packet.begin() + 24),  // cut short
    };
    for (const Bytes& reply : ignored) Answer(reply, probe, 100);
    EXPECT_EQ(tracer_->Outstanding(), 1u);
    EXPECT_EQ(tracer_->HopAt(1).count, 0u);

    // A time-exceeded message from any router counts, once.
    const uint32_t elsewhere = Ip(203, 0, 113, 9);
    Answer(TimeExceeded(elsewhere, probe.packet), probe, 700);
    Answer(TimeExceeded(elsewhere, probe.packet), probe, 700);
    EXPECT_EQ(tracer_->Outstanding(), 0u);
    EXPECT_EQ(tracer_->HopAt(1).address, elsewhere);
    EXPECT_EQ(tracer_->HopAt(1).count, 1u);
    EXPECT_EQ(tracer_->HopAt(1).total, 700u);
}

TEST_F(RouteTracerTest, one_probe_per_pass_at_most_20_outstanding_and_5_rounds) {
    Queue(kNodeId, kNode);
    Queue(kNodeId + 1, kNode);
    for (int i = 0; i < 25; ++i) Pass();
    std::vector<int> expected;
    for (int ttl = 1; ttl <= 20; ++ttl) expected.push_back(ttl);
    EXPECT_EQ(SentTtls(), expected);  // the 21st probe waits for a free slot
    EXPECT_EQ(tracer_->Outstanding(), 20u);
    EXPECT_EQ(tracer_->QueuedCount(), 1u);

    // Without an answer the trace ends 20 s after its last probe (sent 5 passes ago), with no
    // row; the next request is taken at the next pass.
    for (int i = 0; i < 35; ++i) Pass();
    EXPECT_TRUE(tracer_->Running());
    Pass();
    EXPECT_FALSE(tracer_->Running());
    EXPECT_TRUE(Rows().empty());
    Pass();
    EXPECT_EQ(tracer_->QueuedCount(), 0u);
    EXPECT_EQ(Sent().size(), 21u);

    // Every hop a router: 5 rounds of 20, then the trace ends with one row per hop.
    const SentProbe first = Sent().back();
    Answer(TimeExceeded(Ip(172, 16, 1, 1), first.packet), first, 100);
    sent_.clear();
    RunTrace([](const SentProbe& probe, size_t) -> std::optional<Reply> {
        return Reply{TimeExceeded(Ip(172, 16, probe.ttl(), 1), probe.packet), probe.ttl() * 100u};
    });
    EXPECT_EQ(Sent().size() + 1, 100u);  // the first probe went out before the clear
    ASSERT_EQ(Rows().size(), 20u);
    for (const NetworkMapRow& row : Rows()) EXPECT_EQ(row.delay, 100);
}

TEST_F(RouteTracerTest, probe_that_cannot_be_sent_is_tried_again_with_the_same_request) {
    Queue(kNodeId, kNode);
    Queue(kNodeId + 1, Ip(192, 0, 2, 99));
    send_ok_ = false;
    for (int i = 0; i < 3; ++i) Pass();
    EXPECT_EQ(tracer_->Outstanding(), 0u);
    EXPECT_FALSE(tracer_->Running());
    EXPECT_EQ(tracer_->QueuedCount(), 1u);
    send_ok_ = true;
    Pass();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].ttl(), 1);
    EXPECT_EQ(Sent()[0].slot(), 0);
    EXPECT_EQ(Sent()[0].destination(), kNode);
}

TEST_F(RouteTracerTest, nothing_is_taken_or_sent_while_capture_does_not_run) {
    Queue(kNodeId, kNode);
    capture_runs_ = false;
    for (int i = 0; i < 3; ++i) Pass();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(tracer_->QueuedCount(), 1u);
}

TEST_F(RouteTracerTest, answer_after_the_trace_ended_is_ignored) {
    Queue(kNodeId, kNode);
    Pass();
    const SentProbe probe = Sent()[0];
    send_ok_ = false;  // no further probe
    for (int i = 0; i < 41; ++i) Pass();
    ASSERT_FALSE(tracer_->Running());
    Answer(TimeExceeded(kRouter1, probe.packet), probe, 100);
    EXPECT_EQ(tracer_->HopAt(1).count, 0u);
    EXPECT_EQ(tracer_->Outstanding(), 0u);
}

}  // namespace

namespace {

TEST_F(RouteTracerTest, tracer_thread_sleeps_until_a_request_then_sends_one_probe_per_500_ms) {
    engine::ForgetNetworkMapSettings();
    engine::StopEvent().Reset();
    std::thread thread([this] { tracer_->TraceRoutes(); });
    Queue(kNodeId, kNode);
    for (size_t probes = 1; probes <= 2; ++probes) {
        clock_->WaitForSleepers(1);
        EXPECT_EQ(Sent().size(), probes - 1);
        clock_->AdvanceMilliseconds(500);
        while (Sent().size() < probes) std::this_thread::yield();
    }
    engine::StopEvent().Set();
    thread.join();
    engine::StopEvent().Reset();
    EXPECT_EQ(SentTtls(), (std::vector<int>{1, 2}));
}

}  // namespace
