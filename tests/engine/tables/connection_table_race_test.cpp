// Two analysis threads count frames into the same connection entries while the statistics
// update reads and resets the volumes under each table's lock. Invariant: the volumes read plus
// those left in the tables equal the frames fed; no count is lost between the two.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/tables/engine_tables.h"
#include "engine/tables/preload_cache.h"

namespace engine {
namespace {

constexpr int kKeys = 40;  // fewer keys than slots: nothing is evicted
constexpr int32_t kSlots = 128;
constexpr int kFramesPerThread = 40000;

ConnectionKey FrameKey(int i, bool reply) {
    ConnectionKey key{};
    const uint8_t hw_client[6] = {0, 1, 2, 3, 4, 5};
    const uint8_t hw_server[6] = {0, 1, 2, 3, 4, 6};
    std::memcpy(key.hw_address1, reply ? hw_server : hw_client, 6);
    std::memcpy(key.hw_address2, reply ? hw_client : hw_server, 6);
    const uint32_t client = 0x0A000000u + uint32_t(i);
    const uint32_t server = 0x0B000000u;
    key.address1 = reply ? server : client;
    key.address2 = reply ? client : server;
    key.kind = frame_kind::kTcp;
    key.service_port = 80;
    key.client_port = uint16_t(2000 + i);
    return key;
}

// One frame as the decoder counts it, holding the table's lock for the find and the update.
void CountFrame(ConnectionTable& table, int i, bool reply) {
    ConnectionKey key = FrameKey(i, reply);
    const bool swapped = NormalizeKey(key);
    ConnectionTable::Locked t(table);
    const auto [slot, inserted] = t.FindOrInsert(key);
    ASSERT_GE(slot, 0);
    ConnectionEntry& e = t.entry(slot);
    if (swapped) {
        e.volume2 += 1;
    } else {
        e.volume1 += 1;
    }
    e.flags |= connection_flags::kToBeWritten;
}

// What the statistics update does with each table in the list.
int64_t ReadAndReset(ConnectionTableList& list) {
    int64_t total = 0;
    list.ForEach([&](ConnectionTable& table) {
        ConnectionTable::Locked t(table);
        for (int32_t s = 0; s < t.capacity(); ++s) {
            ConnectionEntry& e = t.entry(s);
            if ((e.volume1 == 0 && e.volume2 == 0) || !(e.flags & connection_flags::kToBeWritten)) {
                continue;
            }
            total += int64_t(e.volume1) + e.volume2;
            e.volume1 = 0;
            e.volume2 = 0;
        }
    });
    return total;
}

TEST(ConnectionTableRace, StatisticsUpdateLosesNoCountOfTwoAnalysisThreads) {
    EngineTables tables([](uint32_t) { return 0u; });
    ASSERT_TRUE(tables.connections().Init(kSlots));
    ConnectionTableList& list = tables.connection_tables();

    std::atomic<int> feeding{2};
    int64_t read = 0;
    std::thread statistics([&] {
        while (feeding.load() > 0) read += ReadAndReset(list);
    });

    // Each analysis thread also has a PreloadCache, whose table joins the list while the
    // statistics update walks it, and counts every fourth frame there.
    auto caches = std::vector<std::unique_ptr<PreloadCache>>();
    caches.push_back(std::make_unique<PreloadCache>());
    caches.push_back(std::make_unique<PreloadCache>());
    std::vector<std::thread> analysis;
    for (int thread = 0; thread < 2; ++thread) {
        analysis.emplace_back([&, thread] {
            ConnectionTable& own = caches[size_t(thread)]->connection_table();
            ASSERT_TRUE(own.Init(kSlots));
            list.Add(own);
            for (int f = 0; f < kFramesPerThread; ++f) {
                const int key = (f * 7 + thread) % kKeys;
                ConnectionTable& table = f % 4 == 3 ? own : tables.connections();
                CountFrame(table, key, (f + thread) % 2 == 1);
            }
            feeding.fetch_sub(1);
        });
    }
    for (std::thread& t : analysis) t.join();
    statistics.join();

    const int64_t left = ReadAndReset(list);
    EXPECT_EQ(read + left, int64_t(2) * kFramesPerThread);
    for (auto& cache : caches) list.Remove(cache->connection_table());
}

}  // namespace
}  // namespace engine
