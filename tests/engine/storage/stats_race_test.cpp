// Console logins from several threads while the resolving loop updates the statistics every
// minute and reports read the file: every login is counted exactly once. Frames of more
// connections than the table holds while the slice is updated: no volume is lost.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/engine/storage/stats_test_support.h"

namespace engine_test {
namespace {

constexpr int kThreads = 4;
constexpr int kLoginsPerThread = 150;

class StatsRaceTest : public StatsFileTest {};

void CountRecords(engine::StatsQuery* query, StatsRecord*, uint32_t count) {
    static_cast<std::atomic<uint64_t>*>(query->context)->fetch_add(count);
}

TEST_F(StatsRaceTest, LoginsDuringUpdatesAndReportsAreEachCountedOnce) {
    // Large enough that no login waiting for the update is evicted by later ones.
    ASSERT_TRUE(connections_.Init(2 * kThreads * kLoginsPerThread));
    const DBTime start = Local(2001, 6, 12, 10, 0);
    SetNow(start);
    ASSERT_EQ(db_.OpenStatsFile(Path(), "secret", false), engine::StatsFileOpen::kOpen);
    ASSERT_TRUE(db_.MarkStart(false));
    const password::Digest digest = password::PasswordDigest("secret");

    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> consoles;
    for (int i = 0; i < kThreads; ++i) {
        consoles.emplace_back([&] {
            for (int n = 0; n < kLoginsPerThread; ++n) {
                uint32_t group = 0;
                if (db_.CheckPassword(digest, &group) != 0 || group != 0xFFFFFFFF) ++failures;
            }
        });
    }
    std::atomic<uint64_t> gathered{0};
    std::thread reports([&] {
        while (!done) {
            engine::StatsQuery query;
            query.context = &gathered;
            query.start = 0;
            query.end = 0;
            query.callback = &CountRecords;
            db_.Gather(query);
        }
    });

    // The resolving loop: a minute message after another, a slice ending every 15 of them.
    DBTime s = start;
    for (DBTime t = start + 60; !done; t += 60) {
        SetNow(t);
        const bool ended = t - s > kInterval;
        ASSERT_TRUE(db_.Update(s, ended));
        if (ended) s = t - t % kInterval;
        if (t - start > 600 * 60) {
            for (std::thread& c : consoles) c.join();
            consoles.clear();
            done = true;
        }
    }
    reports.join();
    SetNow(s + 2 * kInterval);
    ASSERT_TRUE(db_.Update(s, true));

    EXPECT_EQ(failures.load(), 0);
    uint64_t logins = 0;
    for (const StatsRecord& r : FileRecords()) {
        if (records::StatsEvent::Is(r, records::StatsEvent::kConsoleLogin)) {
            EXPECT_EQ(r.id2, 0xFFFFFFFFu);
            EXPECT_EQ(r.volume2, 1);
            ++logins;
        }
    }
    EXPECT_EQ(logins, uint64_t{kThreads} * kLoginsPerThread);
}

// Analysis threads counting frames of many more connections than the table holds, while the
// resolving loop keeps updating the slice: every byte counted is in the file once the slice
// ends, whichever entries were retired and when.
TEST_F(StatsRaceTest, EvictionsDuringUpdatesLoseNoVolume) {
    constexpr int kCounters = 3;
    constexpr uint32_t kFramesPerCounter = 4000;
    ASSERT_TRUE(connections_.Init(16));
    const int32_t room = connections_.RetiredRoom();
    const DBTime start = Local(2001, 6, 12, 10, 0);
    SetNow(start);
    Open();
    ASSERT_TRUE(db_.MarkStart(false));

    std::atomic<int> counting{kCounters};
    std::vector<std::thread> counters;
    for (int c = 0; c < kCounters; ++c) {
        counters.emplace_back([&, c] {
            for (uint32_t n = 0; n < kFramesPerCounter; ++n) {
                engine::ConnectionKey key{};
                key.address1 = 0x0A000000u + static_cast<uint32_t>(c);
                key.address2 = 0x0B000000u + n / 2;  // two frames a connection
                key.kind = 4;
                key.service_port = 80;
                {
                    engine::ConnectionTable::Locked t(connections_);
                    const int32_t slot = t.FindOrInsert(key).slot;
                    engine::ConnectionEntry& e = t.entry(slot);
                    e.volume1 += static_cast<int32_t>(n % 7 + 1);
                    e.flags |= engine::connection_flags::kToBeWritten;
                }
                // As the decoder does with the retired entries: past three quarters of their
                // room it waits for the update.
                if (connections_.RetiredCount() >= room / 4 * 3)
                    connections_.WaitRetiredBelow(room / 2, std::chrono::seconds(10));
            }
            --counting;
        });
    }
    // The resolving loop, updating the current slice over and over.
    while (counting.load() > 0) ASSERT_TRUE(db_.Update(start, false));
    for (std::thread& t : counters) t.join();
    ASSERT_TRUE(db_.Update(start, true));

    uint64_t expected = 0;
    for (uint32_t n = 0; n < kFramesPerCounter; ++n) expected += n % 7 + 1;
    expected *= kCounters;
    uint64_t written = 0;
    for (const StatsRecord& r : FileRecords()) {
        if (r.type != records::StatsEvent::kType) written += static_cast<uint32_t>(r.volume1);
    }
    EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace engine_test
