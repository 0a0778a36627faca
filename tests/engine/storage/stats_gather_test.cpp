#include <gtest/gtest.h>

#include "tests/engine/storage/stats_test_support.h"

namespace engine_test {
namespace {

using engine::StatsQuery;
constexpr uint32_t kInterval = StatsFileTest::kInterval;

// What the callback saw.
struct Seen {
    int calls = 0;
    bool none = false;
    std::vector<StatsRecord> records;
    DBTime start = 0;
    DBTime end = 0;
    bool scribble = false;  // change every record in place
};

void Remember(StatsQuery* query, StatsRecord* first, uint32_t count) {
    Seen& seen = *static_cast<Seen*>(query->context);
    ++seen.calls;
    seen.none = first == nullptr;
    seen.start = query->start;
    seen.end = query->end;
    for (uint32_t i = 0; i < count; ++i) {
        seen.records.push_back(first[i]);
        if (seen.scribble) first[i].time = 0xFFFFFFFF;
    }
}

StatsQuery Query(Seen& seen, DBTime start, DBTime end) {
    StatsQuery query;
    query.context = &seen;
    query.start = start;
    query.end = end;
    query.callback = &Remember;
    return query;
}

class GatherStatsTest : public StatsFileTest {
protected:
    // Ten slices of two records each from 10:00 on the 12th, then a time mark.
    const DBTime s0_ = Local(2001, 6, 12, 10, 0);
    std::vector<StatsRecord> records_;

    void SetUp() override {
        StatsFileTest::SetUp();
        for (int i = 0; i < 10; ++i) {
            records_.push_back(Plain(s0_ + i * kInterval + 60, 2 * i));
            records_.push_back(Plain(s0_ + i * kInterval + 120, 2 * i + 1));
        }
        records_.push_back(Event(2, s0_ + 9 * kInterval));
        WriteFile(records_);
        SetNow(s0_ + 9 * kInterval + 300);
        Open();
        db_.Trim(0, -2);
    }

    std::vector<StatsRecord> Slices(int from, int to) const {
        return std::vector<StatsRecord>(records_.begin() + 2 * from, records_.begin() + 2 * to + 2);
    }
};

TEST_F(GatherStatsTest, DeliversTheSlicesOfTheRangeAndNarrowsItToThem) {
    Seen seen;
    StatsQuery query = Query(seen, s0_ + 3 * kInterval + 100, s0_ + 6 * kInterval + 1);
    EXPECT_EQ(db_.Gather(query), 0);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.records, Slices(3, 6));
    EXPECT_EQ(seen.start, s0_ + 3 * kInterval);
    EXPECT_EQ(seen.end, s0_ + 7 * kInterval);
}

TEST_F(GatherStatsTest, RecordsFromAnOffsetOffThePageBoundaryArriveWhole) {
    // Enough records that the range starts well inside the second page of the file.
    std::vector<StatsRecord> many;
    for (int i = 0; i < 300; ++i) many.push_back(Plain(s0_ + i * kInterval + 60, i));
    WriteFile(many);
    SetNow(s0_ + 300 * kInterval);
    engine::EngineDatabase db;
    db.SetTimeInterval(kInterval);
    ASSERT_EQ(db.OpenStatsFile(Path(), nullptr, false), engine::StatsFileOpen::kOpen);
    db.Trim(0, -2);
    Seen seen;
    StatsQuery query = Query(seen, s0_ + 100 * kInterval, s0_ + 104 * kInterval);
    db.Gather(query);
    EXPECT_EQ(seen.records, (std::vector<StatsRecord>(many.begin() + 100, many.begin() + 104)));
}

TEST_F(GatherStatsTest, EmptyRangeCallsBackWithNone) {
    Seen after;
    StatsQuery query = Query(after, s0_ + 20 * kInterval, s0_ + 30 * kInterval);
    db_.Gather(query);
    EXPECT_EQ(after.calls, 1);
    EXPECT_TRUE(after.none);
    EXPECT_TRUE(after.records.empty());

    WriteFile({});
    engine::EngineDatabase empty;
    ASSERT_EQ(empty.OpenStatsFile(Path(), nullptr, false), engine::StatsFileOpen::kOpen);
    Seen none;
    StatsQuery everything = Query(none, 0, 0);
    empty.Gather(everything);
    EXPECT_EQ(none.calls, 1);
    EXPECT_TRUE(none.none);
}

TEST_F(GatherStatsTest, WithoutTheDeliveryFlagTheCallbackGetsNoneButTheRangeIsNarrowed) {
    Seen seen;
    StatsQuery query = Query(seen, s0_ + 2 * kInterval, s0_ + 3 * kInterval);
    query.flags = 0;
    db_.Gather(query);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(seen.none);
    EXPECT_EQ(seen.start, s0_ + 2 * kInterval);
    EXPECT_EQ(seen.end, s0_ + 3 * kInterval);
}

TEST_F(GatherStatsTest, CallbackEditsStayInItsPrivateCopy) {
    const std::string before = FileBytes();
    Seen seen;
    seen.scribble = true;
    StatsQuery query = Query(seen, s0_, s0_ + 9 * kInterval);
    db_.Gather(query);
    ASSERT_EQ(seen.records.size(), 18u);
    EXPECT_EQ(FileBytes(), before);
    Seen again;
    StatsQuery second = Query(again, s0_, s0_ + 9 * kInterval);
    db_.Gather(second);
    EXPECT_EQ(again.records, seen.records);
}

TEST_F(GatherStatsTest, RelativeTimesCountBackFromNowOrFromTheNewestRecord) {
    struct Case {
        bool show_last_data;
        DBTime start;
        DBTime end;
        DBTime resolved_start;
        DBTime resolved_end;
    };
    const DBTime now = s0_ + 9 * kInterval + 300;
    const DBTime newest = s0_ + 9 * kInterval;  // the time mark
    const Case cases[] = {
        {false, static_cast<DBTime>(-3600), 0, now - 3600, now},
        {true, static_cast<DBTime>(-3600), 0, newest - 3600, newest},
        {true, static_cast<DBTime>(-7200), static_cast<DBTime>(-3600), newest - 7200,
         newest - 3600},
        {false, 500, 1000, 500, 999},
        {true, 500, 1000, 500, 999},
    };
    for (const Case& c : cases) {
        engine::Settings().ShowLastData = c.show_last_data ? 1 : 0;
        StatsQuery query;
        query.start = c.start;
        query.end = c.end;
        db_.ResolveTimeRange(query);
        EXPECT_EQ(query.start, c.resolved_start) << c.show_last_data << " " << c.start;
        EXPECT_EQ(query.end, c.resolved_end) << c.show_last_data << " " << c.end;
    }
}

TEST_F(GatherStatsTest, LastHourBeforeTheNewestRecordWithShowLastData) {
    engine::Settings().ShowLastData = 1;
    SetNow(s0_ + 40 * kInterval);  // long after the last record
    Seen seen;
    StatsQuery query = Query(seen, static_cast<DBTime>(-3600), 0);
    db_.Gather(query);
    EXPECT_EQ(seen.records, (std::vector<StatsRecord>(records_.begin() + 10, records_.end() - 1)))
        << "the slices of the hour before the time mark at 12:15";

    engine::Settings().ShowLastData = 0;
    Seen none;
    StatsQuery by_now = Query(none, static_cast<DBTime>(-3600), 0);
    db_.Gather(by_now);
    EXPECT_TRUE(none.records.empty());
}

}  // namespace
}  // namespace engine_test
