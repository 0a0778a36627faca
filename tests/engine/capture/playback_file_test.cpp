// Playback of a recording: the blocks it builds, its pace under an injected clock, its passes, and
// how it refuses a damaged file.

#include "engine/capture/playback_file.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/engine_state.h"
#include "engine/net/subnet_table.h"
#include "include/capture/block_walker.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/capture/capture_fixture.h"

namespace {

using capture_test::Block;
using capture_test::AsBytes;
using capture_test::BlockItem;
using capture_test::Bytes;
using capture_test::CaptureTest;
using capture_test::EthernetFrame;
using capture_test::HeaderItem;
using capture_test::Ip;
using capture_test::Join;
using capture_test::Net;
using capture_test::PutLe16;
using capture_test::PutLe32;
using capture_test::Record;
using engine_test::Reports;
namespace rt = platform::runtime;

constexpr int64_t kSecond = rt::kTicksPerSecond;
constexpr int64_t kT0 = rt::FakeClock::kDefaultSystemTime;  // a whole second
const char kBadFormat[] = "Bad format in packet file.";
const char kReadError[] = "Error reading packet file.";

// A block as Read returned it.
struct Played {
    uint32_t sequence = 0;
    size_t bytes = 0;
    std::vector<Bytes> records;  // whole records, timestamps as handed out
    std::vector<int64_t> stamps;
};

Played Parse(const std::vector<uint8_t>& buffer, uint32_t bytes) {
    Played p;
    p.bytes = bytes;
    std::vector<uint8_t> block(buffer.begin(), buffer.begin() + bytes);
    capture::BlockWalker walker(block);
    p.sequence = walker.Sequence();
    while (auto r = walker.Next()) {
        p.records.emplace_back(r->Bytes().begin(), r->Bytes().end());
        p.stamps.push_back(static_cast<int64_t>(r->Timestamp()));
    }
    EXPECT_EQ(walker.end(), capture::BlockWalker::End::kEndMark);
    return p;
}

class PlaybackTest : public CaptureTest {
protected:
    void SetUp() override {
        CaptureTest::SetUp();
        LoadWithScript("");
        clock_ = std::make_shared<rt::FakeClock>();
        scoped_clock_ = std::make_unique<rt::ScopedClock>(clock_);
    }
    void TearDown() override {
        playback_.Close();
        CaptureTest::TearDown();
        scoped_clock_.reset();
    }

    bool OpenWith(const Bytes& file, int loop, float speed) {
        WriteData("data.rec", file);
        engine::PlaybackSettings settings;
        settings.DataFile = "data.rec";
        settings.Loop = loop;
        settings.Speed = speed;
        return playback_.Open(settings);
    }

    Played Read(size_t size = 8192) {
        std::vector<uint8_t> buffer(size);
        const uint32_t bytes = playback_.Read(buffer);
        if (bytes == 0) return Played{};
        return Parse(buffer, bytes);
    }

    // Reads on another thread until `records` records have come, moving the clock a second on
    // whenever the playback waits for the next whole second.
    std::vector<Played> ReadPaced(size_t records) {
        std::vector<Played> blocks;
        std::atomic<bool> done{false};
        std::thread reader([&] {
            size_t seen = 0;
            while (seen < records) {
                Played p = Read();
                seen += p.records.size();
                if (!p.records.empty()) blocks.push_back(p);
                if (p.bytes == 0) break;
            }
            done = true;
        });
        while (!done) {
            if (clock_->SleeperCount() > 0) {
                clock_->Advance(kSecond);
            } else {
                std::this_thread::yield();
            }
        }
        reader.join();
        return blocks;
    }

    std::vector<std::string> ReportTexts() {
        std::vector<std::string> texts;
        for (const auto& r : Reports::All()) {
            EXPECT_EQ(r.type, NotifyFatal) << r.text;
            texts.push_back(r.text);
        }
        return texts;
    }

    std::shared_ptr<rt::FakeClock> clock_;
    std::unique_ptr<rt::ScopedClock> scoped_clock_;
    engine::PlaybackFile playback_;
};

// A record of `fill` recorded at `seconds` after the recording's counter reading kCounterStart. A
// record whose first 32 bits are 0 reads as a block's end mark, so no record is stamped 0.
constexpr uint64_t kCounterStart = 0x0000001234567890;
Bytes At(double seconds, uint8_t fill) {
    return Record(kCounterStart + static_cast<uint64_t>(seconds * kSecond), EthernetFrame(fill));
}

// The record as played: its timestamp replaced by its due time.
Bytes Stamped(const Bytes& record, int64_t due) {
    Bytes r = record;
    for (int i = 0; i < 8; ++i) r[i] = uint8_t(uint64_t(due) >> (8 * i));
    return r;
}

const std::vector<Subnet> kSubnets = {Net(192, 168, 1, 0, 24)};

TEST_F(PlaybackTest, OpenReadsTheScriptAndLogsWhatItPlays) {
    WriteData("data.rec", HeaderItem(kSubnets));
    struct Case {
        const char* script;
        bool opens;
        const char* line;
    };
    const Case cases[] = {
        {"[Playback]\nDataFile=data.rec\n", true, ":Read Packet File data.rec, L=-1, S=1.000000\n"},
        {"[Playback]\nDataFile=data.rec\nLoop=2\nSpeed=2.5\n", true, ":Read Packet File data.rec, L=2, S=2.500000\n"},
        {"[Playback]\nDataFile=data.rec\nSpeed=0\n", true, ":Read Packet File data.rec, L=-1, S=0.000000\n"},
        {"[Playback]\nDataFile=data.rec\nSpeed=-1\n", false, nullptr},
        {"[Playback]\nLoop=2\n", false, nullptr},
        {"[Playback]\nDataFile=absent.rec\n", false, ":capture line "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        root().WriteProgramFile("play.ini", c.script);
        EXPECT_EQ(playback_.Open(std::string("play.ini")), c.opens);
        if (c.line) {
            EXPECT_TRUE(Contains(Log(), c.line)) << Log();
        }
    }
    EXPECT_TRUE(Reports::All().empty());
}

TEST_F(PlaybackTest, SpeedZeroHandsOutEverythingAtOnceStampedWithTheReadTime) {
    const Bytes a = At(0, 0xA1), b = At(10, 0xB2), c = At(20, 0xC3);
    ASSERT_TRUE(OpenWith(Join({HeaderItem(kSubnets), BlockItem(Block(5, {a, b})), BlockItem(Block(6, {c}))}), 1, 0));

    // Two passes (Loop 1) fit one block; the last records go out before the end is reported.
    const Played p = Read();
    EXPECT_EQ(p.sequence, 1u);
    EXPECT_EQ(p.records, (std::vector<Bytes>{Stamped(a, kT0), Stamped(b, kT0), Stamped(c, kT0),
                                             Stamped(a, kT0), Stamped(b, kT0), Stamped(c, kT0)}));
    EXPECT_TRUE(Reports::All().empty());

    EXPECT_EQ(Read().bytes, 0u);
    EXPECT_EQ(ReportTexts(), (std::vector<std::string>{kReadError}));
    EXPECT_TRUE(engine::StopEvent().IsSet());
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, ":Done reading file. ")) << log;
    EXPECT_TRUE(Contains(log, ":Packet file reading time = 0 ms\n")) << log;
    EXPECT_FALSE(Contains(log, "Behind")) << log;

    EXPECT_EQ(Read().bytes, 0u);  // ended: reported once
    EXPECT_EQ(Reports::All().size(), 1u);
}

TEST_F(PlaybackTest, SpeedTwoHandsOutRecordsTenSecondsApartFiveSecondsApart) {
    const Bytes a = At(100, 0xA1), b = At(110, 0xB2), c = At(120, 0xC3);
    ASSERT_TRUE(OpenWith(Join({HeaderItem(kSubnets), BlockItem(Block(1, {a, b, c}))}), 0, 2.0f));

    const std::vector<Played> blocks = ReadPaced(3);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].records, (std::vector<Bytes>{Stamped(a, kT0)}));
    EXPECT_EQ(blocks[1].records, (std::vector<Bytes>{Stamped(b, kT0 + 5 * kSecond)}));
    // After c the file starts again (Loop 0): its first record is due at once.
    EXPECT_EQ(blocks[2].records,
              (std::vector<Bytes>{Stamped(c, kT0 + 10 * kSecond), Stamped(a, kT0 + 10 * kSecond)}));
    EXPECT_EQ(clock_->SystemTime(), kT0 + 10 * kSecond);  // handed out as each fell due
    // The empty blocks of the waits, one a second, are numbered too.
    EXPECT_EQ(blocks[1].sequence, 7u);
    EXPECT_EQ(blocks[2].sequence, 13u);
    EXPECT_FALSE(Contains(Log(), "Behind"));
    EXPECT_TRUE(Reports::All().empty());
}

TEST_F(PlaybackTest, ARecordTheReaderIsLateForIsLoggedAsLag) {
    const Bytes a = At(0, 1), b = At(1, 2), c = At(2, 3), d = At(9, 4);
    ASSERT_TRUE(OpenWith(Join({HeaderItem(kSubnets), BlockItem(Block(1, {a, b, c, d}))}), 0, 1.0f));
    EXPECT_EQ(Read().records.size(), 1u);
    clock_->Advance(5 * kSecond + kSecond / 2);
    const Played p = Read();  // b is 4.5 s late, c 3.5 s: only the largest lag so far is logged
    EXPECT_EQ(p.records, (std::vector<Bytes>{Stamped(b, kT0 + kSecond), Stamped(c, kT0 + 2 * kSecond)}));
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, ":Behind 4 seconds\n")) << log;
    EXPECT_EQ(log.find("Behind"), log.rfind("Behind")) << log;
}

TEST_F(PlaybackTest, AStopEndsTheWaitForTheNextRecordAtOnce) {
    ASSERT_TRUE(OpenWith(Join({HeaderItem(kSubnets), BlockItem(Block(1, {At(0, 1), At(30, 2)}))}), 0, 1.0f));
    EXPECT_EQ(Read().records.size(), 1u);
    Played waited;
    std::thread reader([&] { waited = Read(); });
    clock_->WaitForSleepers(1);
    engine::StopEvent().Set();
    reader.join();
    EXPECT_EQ(waited.bytes, 8u);  // an empty block, and no time has passed
    EXPECT_EQ(clock_->SystemTime(), kT0);
}

TEST_F(PlaybackTest, LoopTwoPlaysThreeTimesThenEnds) {
    const Bytes a = At(0, 0xA1);
    ASSERT_TRUE(OpenWith(Join({HeaderItem(kSubnets), BlockItem(Block(1, {a}))}), 2, 0));
    EXPECT_EQ(Read().records, (std::vector<Bytes>(3, Stamped(a, kT0))));
    EXPECT_EQ(Read().bytes, 0u);
    EXPECT_EQ(ReportTexts(), (std::vector<std::string>{kReadError}));
}

TEST_F(PlaybackTest, LoopZeroPlaysUntilTheEngineStops) {
    const Bytes a = At(0, 0xA1);
    ASSERT_TRUE(OpenWith(Join({HeaderItem(kSubnets), BlockItem(Block(1, {a}))}), 0, 0));
    for (int i = 1; i <= 5; ++i) {
        const Played p = Read();
        EXPECT_EQ(p.sequence, uint32_t(i));
        EXPECT_EQ(p.records.size(), (8192u - 8) / a.size());  // as many passes as fill the block
    }
    EXPECT_TRUE(Reports::All().empty());
}

TEST_F(PlaybackTest, AFileWithoutRecordsEndsEvenWithoutEnd) {
    // Repeating it would never give a block.
    ASSERT_TRUE(OpenWith(Join({HeaderItem(kSubnets), BlockItem(Block(1))}), 0, 1.0f));
    EXPECT_EQ(Read().bytes, 0u);
    EXPECT_EQ(ReportTexts(), (std::vector<std::string>{kReadError}));
    EXPECT_TRUE(Contains(Log(), ":Done reading file. "));
}

TEST_F(PlaybackTest, EachBufferSetNumbersItsOwnBlocksAndNoBlockExceedsTheLimit) {
    std::vector<Bytes> items = {HeaderItem(kSubnets)};
    for (int i = 0; i < 200; ++i) items.push_back(BlockItem(Block(uint32_t(i + 1), {At(0, uint8_t(i)), At(0, uint8_t(i + 1))})));
    Bytes file;
    for (const Bytes& item : items) capture_test::Append(file, item);
    ASSERT_TRUE(OpenWith(file, 0, 0));

    EXPECT_EQ(Read(8192).sequence, 1u);
    const Played second_set = Read(8200);
    EXPECT_EQ(second_set.sequence, 1u);
    EXPECT_LE(second_set.bytes, 8192u);
    EXPECT_EQ(Read(8200).sequence, 2u);
    EXPECT_EQ(Read(8192).sequence, 2u);
}

TEST_F(PlaybackTest, AHeaderLaterInTheFileReplacesTheSubnetsAndRestartsTheClock) {
    const std::vector<Subnet> first = {Net(192, 168, 1, 0, 24)};
    const std::vector<Subnet> second = {Net(10, 0, 0, 0, 8), Net(172, 16, 0, 0, 12, 1)};
    const Bytes a = At(50, 1), a2 = At(60, 2), b = At(900, 3), b2 = At(950, 4);
    ASSERT_TRUE(OpenWith(Join({HeaderItem(first), BlockItem(Block(1, {a, a2})), HeaderItem(second),
                               BlockItem(Block(2, {b, b2}))}),
                         1, 1.0f));
    EXPECT_EQ(Read().records, (std::vector<Bytes>{Stamped(a, kT0)}));
    EXPECT_TRUE(engine::IsLocalAddress(Ip(192, 168, 1, 7)));
    EXPECT_FALSE(engine::IsLocalAddress(Ip(10, 2, 3, 4)));

    clock_->Advance(10 * kSecond);
    // b is due at once: the second header started the clock again from its own first record.
    EXPECT_EQ(Read().records, (std::vector<Bytes>{Stamped(a2, kT0 + 10 * kSecond), Stamped(b, kT0 + 10 * kSecond)}));
    EXPECT_EQ(engine::LocalSubnets().size(), 2u);
    EXPECT_TRUE(engine::IsLocalAddress(Ip(10, 2, 3, 4)));
    EXPECT_FALSE(engine::IsLocalAddress(Ip(192, 168, 1, 7)));
}

// Damaged files: each is refused cleanly, with message 25 first when its layout is wrong.
TEST_F(PlaybackTest, ADamagedFileEndsThePlaybackCleanly) {
    const Bytes a = At(0, 0xA1);
    const Bytes good = Join({HeaderItem(kSubnets), BlockItem(Block(1, {a}))});
    auto with_length = [&](uint16_t length) {
        Bytes block = Block(1, {a});
        block[4 + 8] = uint8_t(length);
        block[4 + 9] = uint8_t(length >> 8);
        return Join({HeaderItem(kSubnets), BlockItem(block)});
    };
    Bytes many_subnets = {'^', '^', '^', '^', '^', '^', '^', '^'};
    PutLe32(many_subnets, 201);
    many_subnets.resize(many_subnets.size() + 201 * 12, 0);
    Bytes long_block(8193, 0);
    long_block[0] = 1;
    Bytes largest(8192, 0x41);  // one record of 8185 bytes in a full block
    largest[0] = 1;
    largest[12] = 0xF9;
    largest[13] = 0x1F;
    Bytes trailing = Block(1, {a});
    trailing.insert(trailing.end(), {7, 7});  // two bytes after the end mark
    const Bytes header = HeaderItem(kSubnets);
    Bytes short_item = {'&', '^', '&', '^', '&', '^', '&', '^'};
    PutLe32(short_item, 3);
    PutLe32(short_item, 0);
    short_item.insert(short_item.end(), {1, 0, 0});

    struct Case {
        const char* what;
        Bytes file;
        bool bad_format;
    };
    const std::vector<Case> cases = {
        {"a marker of neither kind", Join({AsBytes("&^&^&^&&"), good}), true},
        {"a header of 201 subnets", Join({many_subnets, good}), true},
        {"a block longer than 8192 bytes", Join({HeaderItem(kSubnets), BlockItem(long_block)}), true},
        {"a block too short for its sequence number", Join({HeaderItem(kSubnets), short_item}), true},
        {"a record shorter than its head", with_length(12), true},
        {"a record of length 0", with_length(0), true},
        {"a record longer than the largest", Join({HeaderItem(kSubnets), BlockItem(largest)}), true},
        {"a record past the end of its block", with_length(uint16_t(a.size() + 5)), true},
        {"bytes after the end mark", Join({HeaderItem(kSubnets), BlockItem(trailing)}), true},
        {"a marker cut short", Join({good, AsBytes("&^&^&")}), false},
        {"a header cut in its count", Bytes{'^', '^', '^', '^', '^', '^', '^', '^', 1, 0}, false},
        {"a header cut in its entries", Bytes(header.begin(), header.end() - 3), false},
        {"a block item cut in its head", Join({good, Bytes{'&', '^', '&', '^', '&', '^', '&', '^', 8, 0, 0}}), false},
        {"a block cut short", Bytes(good.begin(), good.end() - 5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reports::Clear();
        engine::StopEvent().Reset();
        ASSERT_TRUE(OpenWith(c.file, 1, 0));
        size_t records = 0;
        for (int i = 0; i < 4; ++i) records += Read().records.size();
        if (c.bad_format) {
            EXPECT_EQ(ReportTexts(), (std::vector<std::string>{kBadFormat, kReadError}));
        } else {
            EXPECT_EQ(ReportTexts(), (std::vector<std::string>{kReadError}));
        }
        EXPECT_TRUE(engine::StopEvent().IsSet());
        EXPECT_LE(records, 2u);
    }
}

}  // namespace
