// Recording: every block the analysis threads read goes into the file the playback script's
// [Record] section names, in the recording layout, and `Reset` starts the file again.

#include "engine/capture/capture_recording.h"

#include <memory>
#include <optional>

#include "engine/capture/packet_buffer.h"
#include "engine/core/time_now.h"
#include "engine/net/subnet_table.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/capture/capture_fixture.h"

namespace {

using capture_test::Block;
using capture_test::BlockItem;
using capture_test::Bytes;
using capture_test::CaptureTest;
using capture_test::EthernetFrame;
using capture_test::HeaderItem;
using capture_test::Join;
using capture_test::Net;
using capture_test::Record;
using capture_test::ScriptedSource;
using engine_test::Reports;
namespace rt = platform::runtime;

// 2001-01-01 00:00:00 UTC
constexpr uint32_t kStart = 978307200;

class RecordingTest : public CaptureTest {
protected:
    void SetUp() override {
        CaptureTest::SetUp();
        clock_ = std::make_shared<rt::FakeClock>();
        scoped_clock_ = std::make_unique<rt::ScopedClock>(clock_);
        engine::ForgetTimeNow();
    }
    void TearDown() override {
        CaptureTest::TearDown();
        scoped_clock_.reset();
        engine::ForgetTimeNow();
    }

    // Loads the engine with a recording into rec.dat and opens the scripted source.
    void StartRecording(const std::string& record_section) {
        source_.Install();
        LoadWithScript("[Record]\n" + record_section);
        ASSERT_TRUE(engine::TheCaptureSource().Open());
        ASSERT_EQ(buffer_.Init(engine::PacketBufferCapacity(0)), 1);
    }

    // Reads until the first record of the queued block has been handed out (the records left of
    // the block before are passed over).
    void ReadOneBlock(const Bytes& block) {
        source_.Queue(block);
        const uint32_t sequence = uint32_t(block[0]) | uint32_t(block[1]) << 8 | uint32_t(block[2]) << 16 |
                                  uint32_t(block[3]) << 24;
        std::optional<capture::CaptureRecord> record;
        do {
            ASSERT_TRUE(engine::ReadCaptureRecord(buffer_, record));
        } while (buffer_.last_sequence() != sequence);
    }

    void AdvanceSeconds(int64_t seconds) { clock_->Advance(seconds * rt::kTicksPerSecond); }

    std::shared_ptr<rt::FakeClock> clock_;
    std::unique_ptr<rt::ScopedClock> scoped_clock_;
    ScriptedSource source_;
    engine::CapturePacketBuffer buffer_;
};

TEST_F(RecordingTest, BlocksAreRecordedAfterAHeaderWithTheSubnetTable) {
    const std::vector<Subnet> subnets = {Net(192, 168, 1, 0, 24), Net(10, 1, 0, 0, 16, 1)};
    ASSERT_TRUE(engine::LocalSubnets().Set(subnets.data(), subnets.size()));
    StartRecording("DataFile=rec.dat\n");
    EXPECT_EQ(ReadData("rec.dat"), HeaderItem(subnets));

    const Bytes first = Block(1, {Record(11, EthernetFrame(0xA1)), Record(12, EthernetFrame(0xA2, 70))});
    const Bytes second = Block(3, {Record(13, EthernetFrame(0xB1, 1514), 1514)});
    ReadOneBlock(first);
    AdvanceSeconds(2);
    ReadOneBlock(second);

    EXPECT_EQ(ReadData("rec.dat"),
              Join({HeaderItem(subnets), BlockItem(first, kStart), BlockItem(second, kStart + 2)}));
    EXPECT_TRUE(Reports::All().empty());
}

TEST_F(RecordingTest, ResetStartsTheFileAgainFromAFreshHeader) {
    const std::vector<Subnet> before = {Net(192, 168, 1, 0, 24)};
    const std::vector<Subnet> after = {Net(172, 16, 0, 0, 12)};
    ASSERT_TRUE(engine::LocalSubnets().Set(before.data(), before.size()));
    StartRecording("DataFile=rec.dat\nReset=60\n");

    const Bytes b1 = Block(1, {Record(1, EthernetFrame(1))});
    const Bytes b2 = Block(2, {Record(2, EthernetFrame(2))});
    const Bytes b3 = Block(3, {Record(3, EthernetFrame(3))});
    const Bytes b4 = Block(4, {Record(4, EthernetFrame(4))});
    ReadOneBlock(b1);  // sets the restart to an hour from now
    AdvanceSeconds(3599);
    ReadOneBlock(b2);
    EXPECT_EQ(ReadData("rec.dat"), Join({HeaderItem(before), BlockItem(b1, kStart), BlockItem(b2, kStart + 3599)}));

    ASSERT_TRUE(engine::LocalSubnets().Set(after.data(), after.size()));
    AdvanceSeconds(1);
    ReadOneBlock(b3);  // an hour on: the file holds only what comes from now on
    AdvanceSeconds(3599);
    ReadOneBlock(b4);
    EXPECT_EQ(ReadData("rec.dat"),
              Join({HeaderItem(after), BlockItem(b3, kStart + 3600), BlockItem(b4, kStart + 7199)}));
}

TEST_F(RecordingTest, OpenedOnceForTheFirstBuffer) {
    StartRecording("DataFile=rec.dat\n");
    const Bytes b1 = Block(1, {Record(1, EthernetFrame(1))});
    ReadOneBlock(b1);
    engine::CapturePacketBuffer second;
    ASSERT_EQ(second.Init(engine::PacketBufferCapacity(1)), 1);  // does not start the file again
    EXPECT_EQ(ReadData("rec.dat"), Join({HeaderItem({}), BlockItem(b1, kStart)}));
}

TEST_F(RecordingTest, AFileThatCannotBeCreatedIsAWarningAndNothingIsRecorded) {
    StartRecording("DataFile=missing\\rec.dat\n");
    ReadOneBlock(Block(1, {Record(1, EthernetFrame(1))}));
    const auto reports = Reports::All();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "Error opening packet dump file.");
    EXPECT_EQ(reports[0].type, NotifyWarning);
    EXPECT_FALSE(reports[0].stop_set_before);
    EXPECT_TRUE(Contains(Log(), ":capture line ")) << Log();
    EXPECT_FALSE(engine::TheCaptureRecording().IsOpen());
}

TEST_F(RecordingTest, NoRecordWithoutAName) {
    StartRecording("Reset=5\n");
    ReadOneBlock(Block(1, {Record(1, EthernetFrame(1))}));
    EXPECT_FALSE(engine::TheCaptureRecording().IsOpen());
    EXPECT_TRUE(Reports::All().empty());
}

}  // namespace
