#include <gtest/gtest.h>

#include <random>

#include "tests/engine/storage/stats_test_support.h"

namespace engine_test {
namespace {

constexpr uint32_t kInterval = StatsFileTest::kInterval;

DBTime SliceOf(DBTime t) { return t - t % kInterval; }

// What FindTime must answer, by looking at every record.
uint64_t BruteForceFind(const std::vector<StatsRecord>& records, DBTime t) {
    if (records.empty()) return 0;
    const DBTime b = SliceOf(t);
    if (b <= records.front().time) return 52;
    size_t i = 0;
    while (i < records.size() && SliceOf(records[i].time) < b) ++i;
    if (i == records.size()) --i;
    return 52 + 52 * i;
}

class FindTimeTest : public StatsFileTest {};

TEST_F(FindTimeTest, AgreesWithBruteForceOverRandomFiles) {
    std::mt19937 random(20010612);
    for (int round = 0; round < 40; ++round) {
        // Slices holding one to four records, with gaps from none to more than a day, so that
        // some days hold many slices and some none.
        std::vector<StatsRecord> records;
        const DBTime start = Local(2001, 3, 20 + round % 5);
        DBTime slice = SliceOf(start + kInterval * (random() % 40));
        const int slices = 1 + random() % 30;
        for (int s = 0; s < slices; ++s) {
            const int count = 1 + random() % 4;
            for (int i = 0; i < count; ++i) {
                records.push_back(Plain(slice + 60 * (random() % 15), 100 + records.size()));
            }
            slice += kInterval * (1 + random() % 120);
        }
        const DBTime days = (records.back().time - start) / 86400 + 1;
        if (records.empty()) continue;
        WriteFile(records);
        SetNow(records.back().time + 3600);
        engine::EngineDatabase db;
        db.SetTimeInterval(kInterval);
        ASSERT_EQ(db.OpenStatsFile(Path(), nullptr, false), engine::StatsFileOpen::kOpen);
        db.Trim(0, -2);  // the first pass builds the day index
        ASSERT_EQ(FileRecords().size(), records.size());

        std::vector<DBTime> probes;
        for (const StatsRecord& r : records) {
            probes.push_back(r.time);
            probes.push_back(SliceOf(r.time) - 1);
            probes.push_back(SliceOf(r.time) + kInterval);
        }
        for (int i = 0; i < 50; ++i) {
            probes.push_back(start - 86400 + random() % ((days + 2) * 86400));
        }
        for (DBTime t : probes) {
            ASSERT_EQ(db.FindTime(t), BruteForceFind(records, t)) << "round " << round << " t " << t;
        }
    }
}

TEST_F(FindTimeTest, SearchInTheMiddleOfADayFindsTheFirstRecordOfTheSlice) {
    // b's day holds slices s1, s2, s2 and b = s2: the answer is the first s2 record, never the
    // s1 record before it.
    const DBTime s1 = Local(2001, 6, 12, 10, 0);
    const DBTime s2 = s1 + kInterval;
    WriteFile({Plain(Local(2001, 6, 11, 9, 0)), Plain(s1 + 60), Plain(s2 + 60, 8),
               Plain(s2 + 120, 9), Plain(s2 + kInterval, 10)});
    SetNow(s2 + 2 * kInterval);
    Open();
    db_.Trim(0, -2);
    ASSERT_EQ(db_.DayOffset(s1), std::optional<uint64_t>(104));
    EXPECT_EQ(db_.FindTime(s2), 156u);
    EXPECT_EQ(db_.FindTime(s2 + 400), 156u);
    EXPECT_EQ(db_.FindTime(s1), 104u);
    EXPECT_EQ(db_.FindTime(s2 + 5 * kInterval), 260u) << "past the end: the last record";
}

TEST_F(FindTimeTest, EmptyFileGivesZeroAndTimesBeforeTheFirstRecordGiveIt) {
    WriteFile({});
    Open();
    EXPECT_EQ(db_.FindTime(Local(2001, 6, 12)), 0u);

    WriteFile({Plain(Local(2001, 6, 12, 10, 5)), Plain(Local(2001, 6, 12, 11, 5))});
    SetNow(Local(2001, 6, 13));
    engine::EngineDatabase db;
    ASSERT_EQ(db.OpenStatsFile(Path(), nullptr, false), engine::StatsFileOpen::kOpen);
    db.Trim(0, -2);
    EXPECT_EQ(db.FindTime(Local(2001, 6, 1)), 52u);
    EXPECT_EQ(db.FindTime(Local(2001, 6, 12, 10, 0)), 52u);
    EXPECT_EQ(db.FindTime(Local(2001, 6, 12, 11, 0)), 104u);
}

// The engine runs across a local midnight: the day index learns where the new day begins; a
// clock set back repairs it; a fresh start rebuilds it from the file.
TEST_F(FindTimeTest, DayIndexAcrossMidnightClockSetBackAndRebuild) {
    const DBTime evening = Local(2001, 6, 12, 23, 30);
    const DBTime midnight = Local(2001, 6, 13);
    SetNow(evening + 5);
    Open();
    ASSERT_TRUE(db_.MarkStart(false));
    EXPECT_EQ(db_.NextDay(), midnight);
    engine::ConnectionEntry& e = AddConnection(0x0200000A, 0x10002, 0x80000003, 1, 0);

    // Minute messages from 23:31 to 00:31, as the resolving loop sends them.
    DBTime s = evening;
    for (DBTime t = evening + 60; t <= midnight + 1860; t += 60) {
        SetNow(t);
        const bool ended = t - s > kInterval;
        e.volume1 += 1;
        ASSERT_TRUE(db_.Update(s, ended));
        if (ended) s = SliceOf(t);
    }
    const std::vector<StatsRecord> records = FileRecords();
    // start mark, the final 23:30, 23:45, 00:00 and 00:15 slices, the time mark
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(SliceOf(records[3].time), midnight);
    EXPECT_EQ(db_.DayOffset(midnight), std::optional<uint64_t>(52 + 3 * 52));
    EXPECT_EQ(db_.NextDay(), Local(2001, 6, 14));
    EXPECT_EQ(db_.FindTime(midnight + 10), 52u + 3 * 52);

    // The clock goes back to 23:50 the day before: the file is cut at the 23:45 slice, the new
    // day is forgotten, and midnight is the next day to enter again.
    const DBTime back = Local(2001, 6, 12, 23, 50);
    SetNow(back);
    db_.TruncateAfter(SliceOf(back));
    EXPECT_EQ(FileRecords().size(), 2u);
    EXPECT_EQ(db_.WritePosition(), 52u + 2 * 52);
    EXPECT_FALSE(db_.DayOffset(midnight).has_value());
    EXPECT_EQ(db_.NextDay(), midnight);
    EXPECT_EQ(db_.DayOffset(back), std::optional<uint64_t>(52)) << "a day missing from the index";

    // Run on past midnight again; then a fresh start rebuilds the index from the file.
    s = SliceOf(back);
    for (DBTime t = back + 60; t <= midnight + 1200; t += 60) {
        SetNow(t);
        e.volume1 += 1;
        const bool ended = t - s > kInterval;
        ASSERT_TRUE(db_.Update(s, ended));
        if (ended) s = SliceOf(t);
    }
    const std::optional<uint64_t> new_day = db_.DayOffset(midnight);
    ASSERT_TRUE(new_day.has_value());
    EXPECT_EQ(SliceOf(FileRecords()[(*new_day - 52) / 52].time), midnight);
    db_.CloseStatsFile();

    engine::EngineDatabase restarted;
    restarted.SetTimeInterval(kInterval);
    ASSERT_EQ(restarted.OpenStatsFile(Path(), nullptr, false), engine::StatsFileOpen::kOpen);
    restarted.Trim(0, -2);
    EXPECT_EQ(restarted.DayOffset(midnight), new_day);
    EXPECT_EQ(restarted.DayOffset(back), std::optional<uint64_t>(52));
    EXPECT_EQ(restarted.DayCount(), 2u);
}

TEST_F(FindTimeTest, MarkStartAfterAClockSetBackGivesUpTheLaterRecords) {
    const DBTime s = Local(2001, 6, 12, 10, 0);
    WriteFile({Event(1, s), Plain(s + 60), Plain(s + kInterval + 60), Event(2, s + kInterval),
               Event(1, s + 2 * kInterval), Plain(s + 3 * kInterval), Event(2, s + 3 * kInterval)});
    SetNow(s + kInterval + 300);  // the clock was set back into the second slice

    engine::EngineDatabase read_only;
    read_only.SetTimeInterval(kInterval);
    ASSERT_EQ(read_only.OpenStatsFile(Path(), nullptr, true), engine::StatsFileOpen::kOpen);
    const std::string before = FileBytes();
    ASSERT_TRUE(read_only.MarkStart(true));
    EXPECT_EQ(FileBytes(), before) << "read-only: nothing written";
    read_only.CloseStatsFile();

    Open();
    ASSERT_TRUE(db_.MarkStart(false));
    EXPECT_EQ(FileRecords(), (std::vector<StatsRecord>{Event(1, s), Plain(s + 60),
                                                       Plain(s + kInterval + 60),
                                                       Event(2, s + kInterval),
                                                       Event(1, s + kInterval)}));
    EXPECT_EQ(db_.WritePosition(), 52u + 5 * 52);
    EXPECT_EQ(db_.FirstTime(), s);
    EXPECT_EQ(db_.NextDay(), Local(2001, 6, 13));
}

TEST_F(FindTimeTest, MarkStartOnAnEmptyFileWritesTheStartMarkAfterTheHeader) {
    const DBTime now = Local(2001, 6, 12, 10, 7, 33);
    SetNow(now);
    Open();
    ASSERT_TRUE(db_.MarkStart(false));
    EXPECT_EQ(FileBytes(), HeaderBytes() + EventBytes(1, Local(2001, 6, 12, 10, 0)));
    EXPECT_EQ(db_.WritePosition(), 104u);
    EXPECT_EQ(db_.FirstTime(), Local(2001, 6, 12, 10, 0));
}

}  // namespace
}  // namespace engine_test
