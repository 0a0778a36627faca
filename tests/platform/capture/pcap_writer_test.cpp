// The file of frames written to an offline adapter, byte for byte against the pcap format.
#include "platform/capture/pcap_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "tests/platform/capture/pcap_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using capture_test::Bytes;
using capture_test::PcapFile;
using platform::capture::PcapWriter;
using platform::runtime::FakeClock;

// 2001-01-01 00:00:01.25 UTC
constexpr std::uint32_t kSeconds = 978307201;

class PcapWriterTest : public testing::Test {
protected:
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>(
        platform::runtime::UnixSecondsToFileTime(kSeconds) + 2'500'000);
    platform::runtime::ScopedClock scoped_{clock_};
    test_support::TempDir dir_{"vtl-pcapw"};
    std::string path_ = dir_.Join("sent.pcap");
};

TEST_F(PcapWriterTest, frames_are_appended_with_header_and_time_byte_exact) {
    const Bytes first = capture_test::EthernetFrame(60);
    const Bytes second = capture_test::EthernetFrame(14);
    {
        PcapWriter writer(path_, 1);
        ASSERT_EQ(writer.Append(first), 0);
        clock_->AdvanceMilliseconds(1001);
        ASSERT_EQ(writer.Append(second), 0);
    }
    // A later writer (the next run of the driver) appends to the same file.
    clock_->AdvanceMilliseconds(1);
    PcapWriter later(path_, 1);
    ASSERT_EQ(later.Append({}), 0);

    EXPECT_EQ(capture_test::ReadBytes(path_),
              PcapFile(1, {{kSeconds, 250000, first}, {kSeconds + 1, 251000, second}, {kSeconds + 1, 252000, {}}}));
}

TEST_F(PcapWriterTest, a_file_of_anything_else_is_never_overwritten) {
    const Bytes token_ring = PcapFile(6, {});
    const Bytes text{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', ' ', 'n', 'o', 't', ' ',
                     'a', ' ', 'p', 'c', 'a', 'p', ' ', '!', '!'};
    const Bytes tiny{1, 2, 3};
    for (const Bytes& existing : {token_ring, text, tiny}) {
        capture_test::WriteBytes(path_, existing);
        PcapWriter writer(path_, 1);
        EXPECT_EQ(writer.Append(capture_test::EthernetFrame(60)), EINVAL);
        EXPECT_EQ(capture_test::ReadBytes(path_), existing);
    }
}

TEST_F(PcapWriterTest, a_frame_above_the_snapshot_length_is_refused) {
    PcapWriter writer(path_, 1);
    EXPECT_EQ(writer.Append(Bytes(65536, 0x55)), EMSGSIZE);
    EXPECT_EQ(writer.Append(Bytes(65535, 0x55)), 0);
    const capture_test::ReadFrames read = capture_test::ReadPcap(path_);
    ASSERT_EQ(read.frames.size(), 1u);
    EXPECT_EQ(read.frames[0].bytes.size(), 65535u);
}

}  // namespace
