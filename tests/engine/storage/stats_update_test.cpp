#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "engine/accesslog/access_log_seam.h"
#include "tests/engine/storage/stats_test_support.h"

namespace engine_test {
namespace {

using engine::ConnectionEntry;

class StatsUpdateTest : public StatsFileTest {
protected:
    // 2001-06-12 10:00 local, a slice start; the clock stands 5 minutes 10 seconds into it.
    const DBTime slice_ = Local(2001, 6, 12, 10, 0);

    void SetUp() override {
        StatsFileTest::SetUp();
        SetNow(slice_ + 310);
        Open();
        ASSERT_TRUE(db_.MarkStart(false));
    }
};

TEST_F(StatsUpdateTest, WritesHeaderStartMarkRecordsAndTimeMarkByteForByte) {
    ConnectionEntry& web = AddConnection(0x0200000A, 0x00020005, 0x80000007, 1000,
                                         static_cast<int32_t>(3000000000u));
    web.active_minutes = 3;
    web.data_bytes = 11;
    web.overhead_bytes = 12;
    web.error_bytes = 13;
    web.frames1 = 14;
    web.error_frames1 = 15;
    web.frames2 = 16;
    web.error_frames2 = 17;
    // End 1 holds the larger ID: the IDs and volumes change places, the counters do not.
    ConnectionEntry& mail = AddConnection(0x0300000A, 0x80000009, 0x00030001, 2000000000, 5,
                                          4, 25);
    mail.type = 0x0102;
    mail.active_minutes = 15;
    mail.frames1 = 1;

    ASSERT_TRUE(db_.Update(slice_, false));

    const std::string expected =
        HeaderBytes() + EventBytes(1, slice_) +
        RecordBytes(0x00020005, 0x80000007, 1000, -2861, slice_ + 180, 4, 80,
                    {11, 12, 13, 14, 15, 16, 17}) +
        RecordBytes(0x00030001, 0x80000009, 5, 2000000000, slice_, 0x0102, 25,
                    {0, 0, 0, 1, 0, 0, 0}) +
        EventBytes(2, slice_);
    EXPECT_EQ(FileBytes(), expected);
}

TEST_F(StatsUpdateTest, SkipsSlotsWithoutMarkOrVolumeAndExcludedConnections) {
    db_.SetExcludedAddressCheck([](uint32_t address) { return address == 0x6300000A; });
    struct Case {
        const char* what;
        uint32_t address1;
        int32_t volume1;
        int32_t volume2;
        uint32_t flags;
        uint16_t kind;
        bool written;
    };
    const Case cases[] = {
        {"marked with volume 1", 0x1100000A, 10, 0, 0x20000, 4, true},
        {"marked with volume 2 only", 0x1200000A, 0, 10, 0x20000, 4, true},
        {"not marked", 0x1300000A, 10, 10, 0x10, 4, false},
        {"no volume", 0x1400000A, 0, 0, 0x20000, 4, false},
        {"TCP with an excluded address", 0x6300000A, 10, 10, 0x20000, 4, false},
        {"UDP with an excluded address", 0x6300000A, 10, 10, 0x20000, 5, false},
        {"IPX is never excluded", 0x6300000A, 10, 10, 0x20000, 6, true},
        {"other IP is never excluded", 0x6300000A, 10, 10, 0x20000, 2, true},
    };
    uint32_t id = 0x10000;
    for (const Case& c : cases) {
        ConnectionEntry& e = AddConnection(c.address1, ++id, 0x80000001, c.volume1, c.volume2,
                                           c.kind, 9);
        e.flags = c.flags;
    }
    ASSERT_TRUE(db_.Update(slice_, false));

    std::set<uint32_t> written;
    for (const StatsRecord& r : FileRecords()) {
        if (r.type != 1) written.insert(r.id1);
    }
    id = 0x10000;
    for (const Case& c : cases) {
        EXPECT_EQ(written.count(++id), c.written ? 1u : 0u) << c.what;
    }
}

TEST_F(StatsUpdateTest, CountersAreResetOnlyWhenTheSliceEnded) {
    ConnectionEntry& e = AddConnection(0x0200000A, 0x10002, 0x80000003, 100, 200);
    e.active_minutes = 2;
    e.data_bytes = 5;
    e.frames2 = 6;
    e.flags |= 0x20;

    ASSERT_TRUE(db_.Update(slice_, false));
    EXPECT_EQ(e.volume1, 100);
    EXPECT_EQ(e.data_bytes, 5u);

    SetNow(slice_ + 960);
    ASSERT_TRUE(db_.Update(slice_, true));
    EXPECT_EQ(e.volume1, 0);
    EXPECT_EQ(e.volume2, 0);
    EXPECT_EQ(e.active_minutes, 0u);
    EXPECT_EQ(e.data_bytes, 0u);
    EXPECT_EQ(e.frames2, 0u);
    EXPECT_EQ(e.flags, 0x20020u) << "flags stay";
    EXPECT_EQ(e.id1, 0x10002u);
}

TEST_F(StatsUpdateTest, CurrentSliceIsRewrittenEachMinuteAndFinalAtItsEnd) {
    ConnectionEntry& a = AddConnection(0x0200000A, 0x10002, 0x80000003, 100, 0);
    ConnectionEntry& b = AddConnection(0x0300000A, 0x10004, 0x80000003, 50, 0);
    ASSERT_TRUE(db_.Update(slice_, false));
    a.volume1 = 300;
    ASSERT_TRUE(db_.Update(slice_, false));
    EXPECT_EQ(FileBytes(), HeaderBytes() + EventBytes(1, slice_) +
                               RecordBytes(0x10002, 0x80000003, 300, 0, slice_ + 60, 4, 80) +
                               RecordBytes(0x10004, 0x80000003, 50, 0, slice_ + 60, 4, 80) +
                               EventBytes(2, slice_));

    // The slot of b is taken for something that carries nothing yet: the slice shrinks, and
    // nothing of the minute before stays behind the time mark.
    b.volume1 = 0;
    ASSERT_TRUE(db_.Update(slice_, false));
    EXPECT_EQ(FileBytes(), HeaderBytes() + EventBytes(1, slice_) +
                               RecordBytes(0x10002, 0x80000003, 300, 0, slice_ + 60, 4, 80) +
                               EventBytes(2, slice_));

    // The slice ends; the next one's records follow the final ones.
    SetNow(slice_ + 905);
    ASSERT_TRUE(db_.Update(slice_, true));
    a.volume1 = 7;
    ASSERT_TRUE(db_.Update(slice_ + 900, false));
    EXPECT_EQ(FileBytes(), HeaderBytes() + EventBytes(1, slice_) +
                               RecordBytes(0x10002, 0x80000003, 300, 0, slice_ + 60, 4, 80) +
                               RecordBytes(0x10002, 0x80000003, 7, 0, slice_ + 900, 4, 80) +
                               EventBytes(2, slice_ + 900));
}

TEST_F(StatsUpdateTest, TimeMarkTakesTheSliceOfTheMomentOfWriting) {
    AddConnection(0x0200000A, 0x10002, 0x80000003, 100, 0);
    // A late update of a slice that ended long ago: its records keep their slice, the mark has
    // the slice of now.
    SetNow(slice_ + 3 * 900 + 17);
    ASSERT_TRUE(db_.Update(slice_, true));
    const std::vector<StatsRecord> records = FileRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].time, slice_ + 60);
    EXPECT_EQ(records[2], Event(2, slice_ + 3 * 900));
}

TEST_F(StatsUpdateTest, FailedWriteReturnsFalseAndTheNextMinuteRewritesTheSlice) {
    for (int i = 0; i < 6; ++i) AddConnection(0x0200000A + i, 0x10002 + i, 0x80000003, 100, 0);
    const std::string before = FileBytes();

    // The file may not grow past two more records: the minute's write is cut short.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = before.size() + 2 * 52;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = db_.Update(slice_, false);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previous_handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(db_.WritePosition(), before.size());

    ASSERT_TRUE(db_.Update(slice_, false));
    const std::vector<StatsRecord> records = FileRecords();
    ASSERT_EQ(records.size(), 8u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(records[1 + i].id1, 0x10002u + i);
    EXPECT_EQ(records[7], Event(2, slice_));
}

TEST_F(StatsUpdateTest, EndedUpdateThatFailsKeepsThePositionForTheNextSlice) {
    AddConnection(0x0200000A, 0x10002, 0x80000003, 100, 0);
    const uint64_t position = db_.WritePosition();
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit none = saved;
    none.rlim_cur = position;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    const bool written = db_.Update(slice_, true);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previous_handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(db_.WritePosition(), position) << "no hole is left for a slice never written";
}

TEST_F(StatsUpdateTest, IdleSessionsAreFlushedAfterEveryUpdate) {
    const engine::AccessLogCalls saved = engine::AccessLogSeam();
    std::vector<uint32_t> flushed;
    engine::AccessLogSeam().FlushIdleSessions = [&](uint32_t now) { flushed.push_back(now); };
    db_.Update(slice_, false);
    db_.Update(slice_, false);
    engine::AccessLogSeam() = saved;
    EXPECT_EQ(flushed, (std::vector<uint32_t>{slice_ + 310, slice_ + 310}));
}

}  // namespace
}  // namespace engine_test
