// How an analysis thread walks the blocks it reads: records in order and in place, damaged blocks
// dropped, lost blocks logged and counted. The blocks come from a scripted source.

#include "engine/capture/packet_buffer.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/connection_tables_seam.h"
#include "engine/core/engine_state.h"
#include "engine/tables/engine_events.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/capture/capture_fixture.h"

namespace {

using capture_test::Block;
using capture_test::Bytes;
using capture_test::CaptureTest;
using capture_test::EthernetFrame;
using capture_test::Record;
using capture_test::ScriptedSource;

class ReadCaptureRecordTest : public CaptureTest {
protected:
    void SetUp() override {
        CaptureTest::SetUp();
        source_.Install();
        LoadWithScript("");
        ASSERT_TRUE(engine::TheCaptureSource().Open());
        ASSERT_EQ(buffer_.Init(engine::PacketBufferCapacity(0)), 1);
    }

    // Every record handed out until the source runs dry, as whole record bytes; a call that gave
    // no record while the source still had blocks is noted as an empty entry.
    std::vector<Bytes> Walk() {
        std::vector<Bytes> seen;
        std::optional<capture::CaptureRecord> record;
        while (true) {
            if (engine::ReadCaptureRecord(buffer_, record)) {
                seen.emplace_back(record->Bytes().begin(), record->Bytes().end());
            } else if (engine::StopEvent().IsSet()) {
                return seen;
            } else {
                seen.emplace_back();
            }
        }
    }

    ScriptedSource source_;
    engine::CapturePacketBuffer buffer_;
};

Bytes Unfetched() {
    Bytes frame = EthernetFrame(0x55);
    std::fill(frame.begin() + 14, frame.begin() + 18, 0);
    return frame;
}

TEST_F(ReadCaptureRecordTest, HandsOutRecordsInOrderPassingOverUnfetchedData) {
    const Bytes a = Record(1, EthernetFrame(0xA1));
    const Bytes b = Record(2, Unfetched(), 1514);
    const Bytes c = Record(3, EthernetFrame(0xC3, 100), 1514);
    const Bytes d = Record(4, EthernetFrame(0xD4, 14));
    source_.Queue(Block(1, {a, b, c}));
    source_.Queue(Block(2));  // a block of 8 bytes is read through
    source_.Queue(Block(3, {d}));

    EXPECT_EQ(Walk(), (std::vector<Bytes>{a, c, d}));
}

TEST_F(ReadCaptureRecordTest, RecordsAreViewsInsideTheBuffer) {
    const Bytes a = Record(0x0102030405060708u, EthernetFrame(0xA1), 1514);
    source_.Queue(Block(9, {a}));
    std::optional<capture::CaptureRecord> record;
    ASSERT_TRUE(engine::ReadCaptureRecord(buffer_, record));
    EXPECT_EQ(record->Timestamp(), 0x0102030405060708u);
    EXPECT_EQ(record->RecordLength(), a.size());
    EXPECT_EQ(record->FrameLength(), 1514);
    EXPECT_EQ(record->Captured().size(), 60u);
    EXPECT_EQ(buffer_.last_sequence(), 9u);
    // in place: a decoder may write into the record
    record->Captured()[20] = 0x99;
    EXPECT_EQ(record->Bytes()[12 + 20], 0x99);
}

TEST_F(ReadCaptureRecordTest, AZeroPositionOrZeroLengthEndsTheBlock) {
    const Bytes a = Record(1, EthernetFrame(0xA1));
    const Bytes later = Record(2, EthernetFrame(0xB2));
    const Bytes next = Record(3, EthernetFrame(0xC3));

    Bytes zero_position = Block(1, {a});  // the end mark comes early: what follows is not read
    zero_position.insert(zero_position.end(), later.begin(), later.end());
    Bytes zero_length = Block(2, {a, later});
    zero_length[4 + a.size() + 8] = 0;
    zero_length[4 + a.size() + 9] = 0;
    source_.Queue(zero_position);
    source_.Queue(zero_length);
    source_.Queue(Block(3, {next}));

    EXPECT_EQ(Walk(), (std::vector<Bytes>{a, a, next}));
}

TEST_F(ReadCaptureRecordTest, ADamagedBlockDropsItsRestAndTheNextCallReadsOn) {
    const Bytes a = Record(1, EthernetFrame(0xA1));
    const Bytes b = Record(2, EthernetFrame(0xB2));
    const Bytes next = Record(3, EthernetFrame(0xC3));
    const size_t b_length = 4 + a.size() + 8;  // where b's RecordLength lies

    struct Case {
        const char* what;
        Bytes block;
        std::vector<Bytes> records_before;  // handed out before the damage
    };
    std::vector<Case> cases;
    Bytes past_end = Block(1, {a, b});
    past_end[b_length] = uint8_t(b.size() + 5);  // longer than what is left of the block
    cases.push_back({"record longer than the bytes left", past_end, {a}});
    Bytes below_head = Block(1, {a, b});
    below_head[b_length] = 12;
    cases.push_back({"record shorter than its head and terminator", below_head, {a}});
    // 8185 bytes: above the largest record, yet inside a full block of 8192 bytes.
    Bytes oversized(8192, 0x41);
    oversized[0] = 1;
    oversized[12] = 0xF9;
    oversized[13] = 0x1F;
    cases.push_back({"record longer than the largest record", oversized, {}});
    Bytes no_end_mark = Block(1, {a, b});
    no_end_mark.resize(no_end_mark.size() - 4);
    cases.push_back({"block without its end mark", no_end_mark, {a}});
    Bytes head_cut = Block(1, {a});
    head_cut.resize(head_cut.size() - 4);
    head_cut.insert(head_cut.end(), {1, 2, 3, 4, 5, 6, 7, 8});  // 8 bytes of a head, no length
    cases.push_back({"record head cut short", head_cut, {a}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::StopEvent().Reset();
        source_.Queue(c.block);
        source_.Queue(Block(2, {next}));
        // then one call without a record (the rest is dropped), then the next block
        std::vector<Bytes> expected = c.records_before;
        expected.push_back(Bytes{});
        expected.push_back(next);
        EXPECT_EQ(Walk(), expected);
    }
}

TEST_F(ReadCaptureRecordTest, LostBlocksAreLoggedAndCounted) {
    ASSERT_TRUE(engine::Tables().AllocateConnectionTables(0));
    auto skipped = [] {
        engine::ConnectionTable::Locked t(engine::Tables().connections());
        const int32_t slot = t.Find(engine::ConnectionKey{});
        return slot < 0 || t.entry(slot).subtype != engine::event_subtype::kSkippedBlocks
                   ? 0
                   : t.entry(slot).volume1;
    };
    const auto before = skipped();
    const Bytes r = Record(1, EthernetFrame(0xA1));
    // 7 is the first block: never a gap. 7 -> 10 loses 2. After 0 nothing is counted, nor is a
    // number going back; 20 -> 25 loses 4.
    for (uint32_t sequence : {7u, 10u, 11u, 0u, 30u, 20u, 25u}) source_.Queue(Block(sequence, {r}));

    EXPECT_EQ(Walk().size(), 7u);
    EXPECT_EQ(skipped() - before, 6);
    const std::string debug = DebugLog();
    EXPECT_TRUE(Contains(debug, ":2 Buffers skipped\n")) << debug;
    EXPECT_TRUE(Contains(debug, ":4 Buffers skipped\n")) << debug;
    EXPECT_EQ(std::count(debug.begin(), debug.end(), '\n'), 2) << debug;
    EXPECT_FALSE(Contains(Log(), "Buffers skipped"));
}

TEST_F(ReadCaptureRecordTest, EachBufferReadsItsOwnSize) {
    engine::CapturePacketBuffer second;
    ASSERT_EQ(second.Init(engine::PacketBufferCapacity(1)), 1);
    EXPECT_EQ(second.capacity(), 8200u);
    source_.Queue(Block(1, {Record(1, EthernetFrame(0xA1))}));
    source_.Queue(Block(1, {Record(1, EthernetFrame(0xB2))}));
    std::optional<capture::CaptureRecord> record;
    ASSERT_TRUE(engine::ReadCaptureRecord(buffer_, record));
    ASSERT_TRUE(engine::ReadCaptureRecord(second, record));
    EXPECT_EQ(source_.ReadSizes(), (std::vector<size_t>{8192, 8200}));
}

TEST_F(ReadCaptureRecordTest, NothingToReadEndsOnTheStopEvent) {
    engine::StopEvent().Set();
    std::optional<capture::CaptureRecord> record;
    EXPECT_FALSE(engine::ReadCaptureRecord(buffer_, record));
    EXPECT_FALSE(record.has_value());

    // A closed source gives nothing at once; with the stop event set the reader returns.
    engine::TheCaptureSource().Close();
    source_.Queue(Block(1, {Record(1, EthernetFrame(0xA1))}));
    EXPECT_FALSE(engine::ReadCaptureRecord(buffer_, record));
    EXPECT_EQ(source_.ReadSizes().size(), 1u);
}

TEST_F(ReadCaptureRecordTest, AnIdleSourceGivesControlBackAfterASecond) {
    // The analysis thread posts its minute messages between calls, capture or not.
    auto clock = std::make_shared<platform::runtime::FakeClock>();
    platform::runtime::ScopedClock scoped(clock);
    engine::TheCaptureSource().Close();
    bool given = true;
    std::thread reader([&] {
        std::optional<capture::CaptureRecord> record;
        given = engine::ReadCaptureRecord(buffer_, record);
    });
    clock->WaitForSleepers(1);
    clock->Advance(platform::runtime::kTicksPerSecond);
    reader.join();
    EXPECT_FALSE(given);
    EXPECT_FALSE(engine::StopEvent().IsSet());
}

TEST_F(ReadCaptureRecordTest, TheAnalysisThreadsBufferIsTheCaptureSources) {
    const Bytes a = Record(1, EthernetFrame(0xA1));
    source_.Queue(Block(1, {a}));
    std::unique_ptr<engine::PacketBuffer> buffer = engine::DefaultPacketBufferCalls().CreatePacketBuffer(8200);
    ASSERT_NE(buffer, nullptr);
    const std::optional<capture::CaptureRecord> record = buffer->ReadCaptureRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(Bytes(record->Bytes().begin(), record->Bytes().end()), a);
    EXPECT_EQ(source_.ReadSizes(), (std::vector<size_t>{8200}));
}

}  // namespace
