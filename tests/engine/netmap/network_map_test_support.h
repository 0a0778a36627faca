#pragma once
// What the network map's tests share: addresses as the engine holds them, a temporary database
// with Network_Map opened through the engine's recordset, and a fixed clock and time zone.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/time_now.h"
#include "engine/netmap/network_map_recordset.h"
#include "platform/runtime/fake_clock.h"
#include "tests/support/time_zone.h"

namespace netmap_test {

namespace rt = platform::runtime;

// The address a.b.c.d with its first octet in the lowest byte, as packets carry it.
inline uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return uint32_t{a} | uint32_t{b} << 8 | uint32_t{c} << 16 | uint32_t{d} << 24;
}

inline engine::NetworkMapRow Row(uint32_t timestamp, uint32_t from, uint32_t to, int16_t distance,
                                 int32_t delay, uint32_t source, uint32_t dest) {
    return engine::NetworkMapRow{timestamp, from, to, distance, delay, source, dest};
}

using test_support::ScopedTimeZone;

// A database of its own in a temporary folder, with a fake clock at `now` (seconds since 1970)
// in force.
class NetworkMapDatabaseTest : public ::testing::Test {
protected:
    static constexpr int64_t kNow = 984236400;  // 2001-03-10 15:00:00 UTC

    void SetUp() override {
        char tmpl[] = "/tmp/vtl_netmap_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        clock_ = std::make_shared<rt::FakeClock>(rt::UnixSecondsToFileTime(kNow));
        scoped_clock_ = std::make_unique<rt::ScopedClock>(clock_);
        engine::ForgetTimeNow();
        ASSERT_TRUE(dao_.Create());
        Open(false);
    }
    void TearDown() override {
        engine::CloseNetworkMapTable();
        db_.Close();
        scoped_clock_.reset();
        engine::ForgetTimeNow();
        std::filesystem::remove_all(dir_);
    }
    void Open(bool read_only) {
        ASSERT_TRUE(dao_.OpenDatabase(db_, (dir_ / "VTLDBASE.MDB").string(), false, read_only,
                                      nullptr));
    }
    void Reopen(bool read_only) {
        engine::CloseNetworkMapTable();
        db_.Close();
        db_ = engine::DaoDatabase();
        Open(read_only);
    }

    // Every row QueryNetworkMap gives for the range and ends, in its order.
    std::vector<engine::NetworkMapRow> Query(uint32_t start, uint32_t stop, uint32_t source,
                                             uint32_t dest) {
        db_->Flush();
        engine::NetworkMapRecordset rs;
        std::vector<engine::NetworkMapRow> rows;
        EXPECT_TRUE(engine::RunQueryNetworkMap(db_, start, stop, source, dest, rs));
        while (!rs.IsEmpty() && !rs.IsEOF()) {
            engine::NetworkMapRow row;
            rs.GetFields(row);
            rows.push_back(row);
            rs->MoveNext();
        }
        return rows;
    }
    std::vector<engine::NetworkMapRow> All() { return Query(0, 0x7FFFFFFF, 0, 0); }

    std::filesystem::path dir_;
    std::shared_ptr<rt::FakeClock> clock_;
    std::unique_ptr<rt::ScopedClock> scoped_clock_;
    engine::DaoEngine dao_;
    engine::DaoDatabase db_;
};

}  // namespace netmap_test
