#pragma once
// A statistics file written the way the engine writes it: the engine's database object opened on
// VTLDBASE.VR with a connection table of the test's own, the start mark, then Update slice after
// slice from the connections the test puts into the table.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/storage/engine_database.h"
#include "engine/tables/connection_table.h"
#include "engine/tables/connection_table_list.h"
#include "include/vtldata/vtldata.h"

namespace reports_test {

// One connection of a slice: the ends, what each sent, and the minutes it was active.
struct Connection {
    uint32_t id1;
    uint32_t id2;
    int32_t volume1;
    int32_t volume2;
    uint16_t port = 80;
    uint32_t active_minutes = 1;
};

class UpdatedStats {
  public:
    // Opens the engine's database object on `path` (a new file) and marks the start.
    explicit UpdatedStats(const std::string& path, uint32_t connections = 64) {
        EXPECT_TRUE(connections_.Init(static_cast<int32_t>(connections)));
        tables_.Add(connections_);
        engine::EngineDatabase& database = engine::TheEngineDatabase();
        database.CloseStatsFile();
        database.AttachTables(&tables_, &connections_);
        database.SetFreeSpaceSource([](uint64_t*) { return false; });
        EXPECT_EQ(database.OpenStatsFile(path, nullptr, false), engine::StatsFileOpen::kOpen);
        EXPECT_TRUE(database.MarkStart(false));
    }
    ~UpdatedStats() {
        engine::EngineDatabase& database = engine::TheEngineDatabase();
        database.AttachTables(nullptr, nullptr);
        database.SetFreeSpaceSource(nullptr);
        tables_.Remove(connections_);
    }
    UpdatedStats(const UpdatedStats&) = delete;
    UpdatedStats& operator=(const UpdatedStats&) = delete;

    // Puts the connection into the table (its own slot, by the ends and the port), with what it
    // carried in this slice added to what it holds.
    void Carry(const Connection& c) {
        engine::ConnectionKey key{};
        key.address1 = c.id1;  // distinct per pair of ends: the ids stand in for addresses
        key.address2 = c.id2;
        key.kind = 4;
        key.service_port = c.port;
        engine::ConnectionTable::Locked table(connections_);
        const engine::ConnectionTable::FindResult found = table.FindOrInsert(key);
        engine::ConnectionEntry& e = table.entry(found.slot);
        e.id1 = c.id1;
        e.id2 = c.id2;
        e.volume1 += c.volume1;
        e.volume2 += c.volume2;
        e.active_minutes = c.active_minutes;
        e.data_bytes += static_cast<uint32_t>(c.volume1 + c.volume2);
        e.frames1 += 1;
        e.frames2 += 1;
        e.flags |= 0x20000;
    }

    bool Update(DBTime slice_start, bool ended) {
        return engine::TheEngineDatabase().Update(slice_start, ended);
    }

  private:
    engine::ConnectionTable connections_;
    engine::ConnectionTableList tables_;
};

}  // namespace reports_test
