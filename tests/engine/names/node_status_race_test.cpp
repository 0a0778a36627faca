// Node-status replies parsed on two analysis threads while the name-discovery thread runs its
// queries: each query ends once, found or timed out, and a reply answers at most one query.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/engine_state.h"
#include "engine/names/name_parsers.h"
#include "engine/names/name_queries.h"
#include "engine/names/node_status_pending.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/names/fake_name_services.h"
#include "tests/engine/names/recording_name_store.h"

namespace engine {
namespace {

namespace rt = platform::runtime;

std::vector<uint8_t> ReplyWithoutUser(uint8_t host) {
    std::vector<uint8_t> m = {0x00, 0x01, 0x84, 0x00, 0, 0, 0, 1, 0, 0, 0, 0, 0x20, 'C', 'K'};
    m.resize(m.size() + 30, 'A');
    m.push_back(0);
    const uint8_t fixed[] = {0x00, 0x21, 0x00, 0x01, 0, 0, 0, 0, 0x00, 25, 1};
    m.insert(m.end(), std::begin(fixed), std::end(fixed));
    std::string name = "PC" + std::to_string(host);
    name.resize(15, ' ');
    for (char ch : name) m.push_back(uint8_t(ch));
    m.push_back(0);
    m.push_back(0x04);
    m.push_back(0);
    const uint8_t unit[] = {0, 0x0c, 0x29, 0, 0, host};
    m.insert(m.end(), std::begin(unit), std::end(unit));
    return m;
}

TEST(NodeStatusRace, EachQueryEndsOnceAndEachReplyAnswersAtMostOne) {
    constexpr int kQueries = 300;
    constexpr uint8_t kStations = 8;
    StopEvent().Reset();
    test_names::FakeNameServices net;
    test_names::RecordingNameStore store;  // counts the answered queries: their replies carry no user
    auto clock = std::make_shared<rt::FakeClock>();
    rt::ScopedClock scoped(clock);

    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            std::vector<std::vector<uint8_t>> replies;
            for (uint8_t h = 1; h <= kStations; ++h) replies.push_back(ReplyWithoutUser(h));
            for (size_t i = t; !done.load(); ++i) {
                const uint8_t h = uint8_t(1 + i % kStations);
                ParseNodeStatusReply(test_names::Local(h), replies[h - 1]);
            }
        });
    }
    // Some queries find no reply in time.
    threads.emplace_back([&] {
        while (!done.load()) {
            if (clock->SleeperCount() > 0) clock->AdvanceMilliseconds(1000);
            std::this_thread::yield();
        }
    });

    int found = 0;
    for (int q = 0; q < kQueries; ++q) {
        const uint8_t mac[6] = {0, 0x0c, 0x29, 0, 0, uint8_t(q)};
        if (QueryNodeStatus(test_names::Local(uint8_t(1 + q % kStations)), mac)) ++found;
        ASSERT_EQ(PendingNodeStatus().address(), 0u) << "the query left its address behind";
    }
    done.store(true);
    for (auto& t : threads) t.join();

    EXPECT_EQ(net.sent().size(), size_t(kQueries));
    EXPECT_EQ(store.logged_on_asks(), found) << "an answer counted for no query, or twice";
    EXPECT_GT(store.nodes().size(), 0u);
}

}  // namespace
}  // namespace engine
