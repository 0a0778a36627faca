#include <gtest/gtest.h>

#include "tests/engine/storage/stats_test_support.h"

namespace engine_test {
namespace {

constexpr uint32_t kInterval = StatsFileTest::kInterval;

DBTime SliceOf(DBTime t) { return t - t % kInterval; }

// One record per slice from `first` on.
std::vector<StatsRecord> Hourly(DBTime first, int count, DBTime step = 3600) {
    std::vector<StatsRecord> records;
    for (int i = 0; i < count; ++i) records.push_back(Plain(first + i * step + 60, 1000 + i));
    return records;
}

std::vector<StatsRecord> Tail(const std::vector<StatsRecord>& records, size_t count) {
    return std::vector<StatsRecord>(records.end() - count, records.end());
}

class TrimTest : public StatsFileTest {};

TEST(AutomaticStatsSizeLimit, NinetyPercentOfFileAndFreeSpaceInWholeRecords) {
    EXPECT_EQ(engine::AutomaticStatsSizeLimit(1000000000, 100000000), 989999972u);
    EXPECT_EQ(engine::AutomaticStatsSizeLimit(0, 52 + 100 * 52), 4680u);
    EXPECT_EQ(engine::AutomaticStatsSizeLimit(50000000000ull, 100), 3865470544u)
        << "at most 4294967295 before the 90 %";
}

TEST_F(TrimTest, BySizeKeepsTheNewestWholeRecordsAndRebuildsTheDayIndex) {
    const std::vector<StatsRecord> records = Hourly(Local(2001, 6, 10, 0, 0), 100);
    WriteFile(records);
    SetNow(records.back().time + 600);
    Open();
    db_.SetFreeSpaceSource([](uint64_t* free_bytes) {
        *free_bytes = 0;
        return true;
    });
    db_.Trim(0, -1);  // 90 % of 5252 bytes: 90 records
    EXPECT_EQ(FileRecords(), Tail(records, 90));
    EXPECT_EQ(FileBytes().size(), 52u + 90 * 52);
    EXPECT_EQ(db_.FirstTime(), records[10].time);
    EXPECT_EQ(db_.DayOffset(records[10].time), std::optional<uint64_t>(52));
    EXPECT_EQ(db_.DayOffset(Local(2001, 6, 13, 12)), std::optional<uint64_t>(52 + (72 - 10) * 52));
    EXPECT_EQ(db_.FindTime(Local(2001, 6, 13, 5, 30)), 52u + (78 - 10) * 52);
}

TEST_F(TrimTest, GivenSizeLimitCutsToWholeRecordsAndWithoutFreeSpaceThereIsNoLimit) {
    const std::vector<StatsRecord> records = Hourly(Local(2001, 6, 10, 0, 0), 20);
    WriteFile(records);
    SetNow(records.back().time + 600);
    Open();
    db_.Trim(0, -1);  // the free space cannot be read: no limit
    EXPECT_EQ(FileRecords().size(), 20u);
    db_.Trim(0, 5 * 52 + 30);  // not a whole number of records: five are kept
    EXPECT_EQ(FileRecords(), Tail(records, 5));
}

TEST_F(TrimTest, ByAgeKeepsTheRecordsFromTheOldestTimeOn) {
    const std::vector<StatsRecord> records = Hourly(Local(2001, 6, 10, 0, 0), 5 * 24, 3600);
    WriteFile(records);
    SetNow(records.back().time + 600);
    Open();
    // At the start the first pass keeps the records from the first one not before the oldest
    // time on (08:01 on the 12th), and the first time is that record's.
    const DBTime oldest = Local(2001, 6, 12, 7, 20);
    db_.Trim(oldest, -2);
    EXPECT_EQ(FileRecords(), Tail(records, records.size() - (2 * 24 + 8)));
    EXPECT_EQ(db_.FirstTime(), records[2 * 24 + 8].time);
    EXPECT_EQ(db_.DayOffset(Local(2001, 6, 12, 12)), std::optional<uint64_t>(52));
    EXPECT_EQ(db_.DayOffset(Local(2001, 6, 13)), std::optional<uint64_t>(52 + 16 * 52));

    // A day later, the records from the slice of the new oldest time on.
    db_.Trim(oldest + 86400, -2);
    EXPECT_EQ(FileRecords(), Tail(records, records.size() - (3 * 24 + 8)));
    EXPECT_EQ(db_.FirstTime(), records[3 * 24 + 8].time);
    EXPECT_EQ(db_.DayOffset(Local(2001, 6, 13, 12)), std::optional<uint64_t>(52));
    EXPECT_EQ(db_.DayOffset(Local(2001, 6, 14)), std::optional<uint64_t>(52 + 16 * 52));
    EXPECT_FALSE(db_.DayOffset(Local(2001, 6, 12, 12)).has_value());

    // Nothing older left: nothing moves.
    const std::string before = FileBytes();
    db_.Trim(oldest + 86400, -2);
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(TrimTest, WritePositionMovesWithTheCurrentSlicesFirstRecord) {
    const std::vector<StatsRecord> records = Hourly(Local(2001, 6, 10, 0, 0), 50);
    WriteFile(records);
    const DBTime now = records.back().time + 7200;
    SetNow(now);
    Open();
    db_.Trim(0, -2);
    ASSERT_TRUE(db_.MarkStart(false));
    AddConnection(0x0200000A, 0x10002, 0x80000003, 100, 0);
    ASSERT_TRUE(db_.Update(SliceOf(now), false));
    const uint64_t slice_first = db_.WritePosition();
    ASSERT_EQ(slice_first, 52u + 51 * 52);  // after the records and the start mark

    db_.SetFreeSpaceSource([](uint64_t* free_bytes) {
        *free_bytes = 0;
        return true;
    });
    db_.Trim(0, -1);
    const std::vector<StatsRecord> kept = FileRecords();
    const uint64_t dropped = 53 - kept.size();
    EXPECT_GT(dropped, 0u);
    EXPECT_EQ(db_.WritePosition(), slice_first - dropped * 52);
    EXPECT_EQ(kept[(db_.WritePosition() - 52) / 52].id2, 0x80000003u);
    // The next minute rewrites the slice at its new place.
    ASSERT_TRUE(db_.Update(SliceOf(now), false));
    EXPECT_EQ(FileRecords().size(), kept.size());
}

TEST_F(TrimTest, FirstPassCutsWhatAnUnfinishedWriteLeftBehind) {
    const DBTime s = Local(2001, 6, 12, 10, 0);
    const DBTime now = s + 3 * kInterval + 100;
    struct Case {
        const char* what;
        std::vector<StatsRecord> records;
        std::string tail;
        size_t kept;
    };
    const Case cases[] = {
        {"a clean file stays", {Event(1, s), Plain(s + 60), Plain(s + 900), Event(2, s + 900)}, "",
         4},
        {"an ordinary record after a time mark",
         {Event(1, s), Plain(s + 60), Event(2, s), Plain(s + 120), Plain(s + 900)}, "", 3},
        {"a start mark after a time mark is how a restart looks",
         {Event(1, s), Plain(s + 60), Event(2, s), Event(1, s + 900), Plain(s + 960),
          Event(2, s + 900)},
         "", 6},
        {"a record in a later slice than now",
         {Plain(s + 60), Plain(s + 900), Plain(SliceOf(now) + kInterval)}, "", 2},
        {"a record of the current slice whose minutes run past now",
         {Plain(s + 60), Plain(SliceOf(now) + 840)}, "", 2},
        {"a record before the slice of the one before it",
         {Plain(s + 60), Plain(s + 960), Plain(s + 120), Plain(s + 1900)}, "", 2},
        {"records of one slice in any order of minutes",
         {Plain(s + 600), Plain(s + 60), Plain(s + 900)}, "", 3},
        {"a record cut short at the end", {Event(1, s), Plain(s + 60)}, std::string(20, '\x7f'),
         2},
        {"the first record in the future", {Plain(now + kInterval), Plain(now + 2 * kInterval)},
         "", 0},
    };
    for (const Case& c : cases) {
        WriteFile(c.records, c.tail);
        SetNow(now);
        engine::EngineDatabase db;
        db.SetTimeInterval(kInterval);
        ASSERT_EQ(db.OpenStatsFile(Path(), nullptr, false), engine::StatsFileOpen::kOpen);
        db.Trim(0, -2);
        const std::vector<StatsRecord> expected(c.records.begin(), c.records.begin() + c.kept);
        EXPECT_EQ(FileRecords(), expected) << c.what;
        EXPECT_EQ(FileBytes().size(), 52 + 52 * c.kept) << c.what;
        EXPECT_EQ(db.FirstTime(), c.kept > 0 ? c.records.front().time : now) << c.what;
    }
}

TEST_F(TrimTest, FirstPassWithASizeLimitSanitisesTheRecordsItMoves) {
    std::vector<StatsRecord> records = Hourly(Local(2001, 6, 10, 0, 0), 10);
    records.push_back(Event(2, SliceOf(records.back().time)));
    records.push_back(Plain(records.back().time + 60));  // after a time mark: cut
    WriteFile(records);
    SetNow(records.back().time + 3600);
    Open();
    db_.Trim(0, 6 * 52);
    EXPECT_EQ(FileRecords(), (std::vector<StatsRecord>(records.begin() + 6, records.end() - 1)));
}

}  // namespace
}  // namespace engine_test
