// stats_crash_writer FILE FIRST_SLICE
//
// Plays the engine's part in the statistics file until it is killed: opens FILE as the engine
// does at start (header check, the first trim that sanitises, the start mark), then runs the
// resolving loop's minute updates on a fake clock, slice after slice from FIRST_SLICE on
// (slice k starts at kBase + 900 k). Each minute m of slice k every connection carries volume
// 100 k + m; after the update that ends slice k has been written it prints "finished k".

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/time_now.h"
#include "engine/storage/engine_database.h"
#include "engine/tables/connection_table.h"
#include "engine/tables/connection_table_list.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/storage/stats_crash_layout.h"

int main(int argc, char** argv) {
    using namespace stats_crash;
    if (argc != 3) return 2;
    setenv("TZ", "UTC0", 1);
    const uint32_t first_slice = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    auto clock = std::make_shared<platform::runtime::FakeClock>(
        platform::runtime::UnixSecondsToFileTime(SliceStart(first_slice) + 5));
    platform::runtime::ScopedClock scoped(clock);

    engine::ConnectionTable connections;
    if (!connections.Init(2 * kConnections)) return 3;
    engine::ConnectionTableList tables;
    tables.Add(connections);
    std::vector<int32_t> slots;
    {
        engine::ConnectionTable::Locked t(connections);
        for (uint32_t i = 0; i < kConnections; ++i) {
            engine::ConnectionKey key{};
            key.address1 = 0x0A000000u + i;
            key.address2 = 0x0A0000FEu;
            key.kind = 4;
            key.service_port = 80;
            const int32_t slot = t.Insert(key);
            engine::ConnectionEntry& e = t.entry(slot);
            e.id1 = FirstId(i);
            e.id2 = SecondId(i);
            e.flags = 0x20000;
            slots.push_back(slot);
        }
    }

    engine::EngineDatabase db;
    db.SetTimeInterval(kInterval);
    db.AttachTables(&tables, &connections);
    if (db.OpenStatsFile(argv[1], nullptr, false) != engine::StatsFileOpen::kOpen) return 4;
    db.Trim(0, -2);
    if (!db.MarkStart(false)) return 5;

    for (uint32_t k = first_slice;; ++k) {
        const uint32_t s = SliceStart(k);
        for (uint32_t m = 1; m <= 15; ++m) {
            clock->SetSystemTime(platform::runtime::UnixSecondsToFileTime(s + 60 * m + 5));
            engine::ForgetTimeNow();
            {
                engine::ConnectionTable::Locked t(connections);
                for (uint32_t i = 0; i < kConnections; ++i) {
                    engine::ConnectionEntry& e = t.entry(slots[i]);
                    e.volume1 = static_cast<int32_t>(Volume(k, m));
                    e.volume2 = static_cast<int32_t>(i + 1);
                    e.active_minutes = m;
                }
            }
            const bool ended = m == 15;
            if (!db.Update(s, ended)) return 6;
            if (ended) {
                std::printf("finished %u\n", k);
                std::fflush(stdout);
            }
        }
    }
}
