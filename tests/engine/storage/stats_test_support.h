#pragma once
// What the statistics file tests share: a temporary program directory as the current directory,
// a fixed time zone, a fake clock, small connection tables and a database object over a
// VTLDBASE.VR there; byte builders that write records field by field as the file's tables give
// them, independently of the engine's own coder.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_settings.h"
#include "engine/core/time_now.h"
#include "engine/storage/engine_database.h"
#include "engine/tables/connection_table.h"
#include "engine/tables/connection_table_list.h"
#include "include/password/password_digest.h"
#include "include/records/stats_record.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_zone.h"

namespace engine_test {

using records::StatsRecord;

// A zone with daylight saving time, so that local days are not UTC days.
inline constexpr const char* kTestZone = test_support::kCentralEuropeanTime;
using test_support::ScopedTimeZone;

// A local time in the zone in force.
inline DBTime Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return static_cast<DBTime>(std::mktime(&tm));
}

// Little-endian fields appended one by one.
class Bytes {
public:
    Bytes& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>(v >> (8 * i)));
        return *this;
    }
    Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    Bytes& U16(uint16_t v) {
        bytes_.push_back(static_cast<char>(v));
        bytes_.push_back(static_cast<char>(v >> 8));
        return *this;
    }
    Bytes& Text(const std::string& text) {
        bytes_ += text;
        return *this;
    }
    Bytes& Zeros(size_t n) {
        bytes_.append(n, '\0');
        return *this;
    }
    const std::string& str() const { return bytes_; }

private:
    std::string bytes_;
};

// The header: "VTLRDBMF ver-04\0", the digest of `password` (none: the empty one), zeros.
inline std::string HeaderBytes(const char* password = nullptr) {
    const auto digest = password::DigestBytes(password::PasswordDigest(password));
    return Bytes()
        .Text(std::string("VTLRDBMF ver-04\0", 16))
        .Text(std::string(digest.begin(), digest.end()))
        .Zeros(28)
        .str();
}

// One record, field by field in the file's order.
inline std::string RecordBytes(uint32_t id1, uint32_t id2, int32_t volume1, int32_t volume2,
                               uint32_t time, uint16_t type, uint16_t subtype,
                               const std::vector<uint32_t>& counters = {}) {
    Bytes b;
    b.U32(id1).U32(id2).I32(volume1).I32(volume2).U32(time).U16(type).U16(subtype);
    for (size_t i = 0; i < 7; ++i) b.U32(i < counters.size() ? counters[i] : 0);
    return b.str();
}

inline std::string EventBytes(uint16_t subtype, uint32_t time) {
    return RecordBytes(0, 0, 0, 0, time, 1, subtype);
}

// A plain record of type 4 at `time`, told apart by `id`.
inline StatsRecord Plain(uint32_t time, uint32_t id = 7) {
    StatsRecord r{};
    r.id1 = 5;
    r.id2 = id;
    r.volume1 = 100;
    r.time = time;
    r.type = 4;
    r.subtype = 80;
    return r;
}
inline StatsRecord Event(uint16_t subtype, uint32_t time) {
    return records::StatsEvent::Make(subtype, time);
}

class StatsFileTest : public ::testing::Test {
public:
    static constexpr uint32_t kInterval = 900;

protected:
    StatsFileTest() {
        engine::ResetSettings();
        tables_.Add(connections_);
        db_.SetTimeInterval(kInterval);
        db_.AttachTables(&tables_, &connections_);
        db_.SetFreeSpaceSource([](uint64_t*) { return false; });
    }

    ~StatsFileTest() override {
        engine::ResetSettings();
        engine::ForgetTimeNow();
    }

    void SetUp() override { ASSERT_TRUE(connections_.Init(32)); }

    void SetNow(DBTime t) {
        clock_->SetSystemTime(platform::runtime::UnixSecondsToFileTime(t));
        engine::ForgetTimeNow();  // the engine reads the clock once a second otherwise
    }

    std::string Path() const { return dir_.Join("VTLDBASE.VR"); }
    std::string FileBytes() const { return test_support::ReadFile(Path()); }

    void WriteFile(const std::vector<StatsRecord>& records, const std::string& tail = {}) {
        std::string bytes = HeaderBytes();
        for (const StatsRecord& r : records) {
            const auto b = records::EncodeStatsRecord(r);
            bytes.append(b.begin(), b.end());
        }
        dir_.WriteFile("VTLDBASE.VR", bytes + tail);
    }

    std::vector<StatsRecord> FileRecords() const {
        const std::string bytes = FileBytes();
        std::vector<StatsRecord> out;
        for (size_t at = 52; at + 52 <= bytes.size(); at += 52) {
            out.push_back(
                records::DecodeStatsRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + at));
        }
        return out;
    }

    void Open(bool read_only = false) {
        ASSERT_EQ(db_.OpenStatsFile(Path(), nullptr, read_only), engine::StatsFileOpen::kOpen);
    }

    // A connection of kind 4 between `id1` and `id2`, marked for writing, in a slot of its own.
    engine::ConnectionEntry& AddConnection(uint32_t address1, uint32_t id1, uint32_t id2,
                                           int32_t volume1, int32_t volume2,
                                           uint16_t kind = 4, uint16_t port = 80) {
        engine::ConnectionKey key{};
        key.address1 = address1;
        key.address2 = 0x0100000A;
        key.kind = kind;
        key.service_port = port;
        engine::ConnectionTable::Locked t(connections_);
        const int32_t slot = t.Insert(key);
        engine::ConnectionEntry& e = t.entry(slot);
        e.id1 = id1;
        e.id2 = id2;
        e.volume1 = volume1;
        e.volume2 = volume2;
        e.active_minutes = 1;
        e.flags = 0x20000;
        return e;
    }

    ScopedTimeZone zone_{kTestZone};
    test_support::ScopedMachineRoot machine_root_;
    test_support::TempDir dir_{"vtl-stats"};
    test_support::ScopedCurrentDirectory cwd_{dir_.Path()};
    std::shared_ptr<platform::runtime::FakeClock> clock_ =
        std::make_shared<platform::runtime::FakeClock>();
    platform::runtime::ScopedClock scoped_clock_{clock_};
    engine::ConnectionTable connections_;
    engine::ConnectionTableList tables_;
    engine::EngineDatabase db_;
};

}  // namespace engine_test
