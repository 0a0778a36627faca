// Records stored into blocks, blocks closed and handed to reads, buffer sets chosen by read size
// and by the filter's key.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/drivers/nt/data_path_fixture.h"

namespace driver_test {
namespace {

using capture::kStatusBufferTooSmall;
using capture::kStatusSuccess;
using driver::kStatusPending;

TEST_F(OpenDataPathTest, block_bytes_are_laid_out_as_the_contract_says) {
    const Bytes arp = ArpFrame(28);
    const Bytes ip = IpFrame(28);
    adapter_->Indicate(arp);
    clock_->Advance(0x10);
    adapter_->Indicate(ip);

    Bytes expected = {0x01, 0x00, 0x00, 0x00};  // sequence 1
    // ARP: 4 data bytes kept; RecordLength 13 + 14 + 4 = 31, FrameLength 14 + 28 = 42.
    Append(expected, {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x1F, 0x00, 0x2A, 0x00});
    Append(expected, Bytes(arp.begin(), arp.begin() + 14 + 4));
    expected.push_back(0x00);
    // IP: kept whole; RecordLength 13 + 14 + 28 = 55, FrameLength 42; its own timestamp.
    Append(expected, {0x18, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x37, 0x00, 0x2A, 0x00});
    Append(expected, ip);
    expected.push_back(0x00);
    Append(expected, {0x00, 0x00, 0x00, 0x00});  // end mark

    EXPECT_EQ(ReadBurst(), expected);
}

TEST_F(OpenDataPathTest, empty_burst_with_a_read_pending_delivers_an_8_byte_block) {
    EXPECT_EQ(ReadBurst(), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ReadBurst(), (Bytes{2, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(OpenDataPathTest, burst_end_without_a_read_keeps_the_block_open) {
    adapter_->Indicate(ArpFrame());
    adapter_->EndBurst();
    adapter_->Indicate(ArpFrame());
    const Bytes block = ReadBurst();
    EXPECT_EQ(Sequence(block), 1u);
    EXPECT_EQ(Records(block).size(), 2u);
}

// Five 1500-byte IP frames take 5 * 1527 bytes of the 8184; a last frame of 522 bytes takes the
// remaining 549 exactly.
TEST_F(OpenDataPathTest, record_of_exactly_the_free_space_fits) {
    for (int i = 0; i < 5; ++i) adapter_->Indicate(IpFrame(1500));
    adapter_->Indicate(IpFrame(522));
    const Bytes block = ReadBurst();
    EXPECT_EQ(block.size(), capture::kMaxBlockSize);
    EXPECT_EQ(Sequence(block), 1u);
    EXPECT_EQ(Records(block).size(), 6u);
    EXPECT_EQ(ReadBurst().size(), capture::kEmptyBlockSize);
}

TEST_F(OpenDataPathTest, record_one_byte_longer_goes_into_the_next_block) {
    for (int i = 0; i < 5; ++i) adapter_->Indicate(IpFrame(1500));
    const Bytes last = IpFrame(523);
    adapter_->Indicate(last);

    const Bytes first = ReadBurst();
    EXPECT_EQ(Sequence(first), 1u);
    EXPECT_EQ(first.size(), 4 + 5 * 1527 + 4u);
    EXPECT_EQ(Records(first).size(), 5u);

    const Bytes second = ReadBurst();
    EXPECT_EQ(Sequence(second), 2u);
    const auto records = Records(second);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].captured, last);
}

TEST_F(OpenDataPathTest, records_filled_before_a_close_never_reach_the_next_open) {
    for (int i = 0; i < 3; ++i) adapter_->Indicate(ArpFrame());
    EXPECT_TRUE(path_->QuerySet(1).records_waiting);
    ASSERT_EQ(path_->DriverClose(), kStatusSuccess);
    ASSERT_EQ(path_->DriverCreate(), kStatusSuccess);
    EXPECT_FALSE(path_->QuerySet(1).records_waiting);
    const Bytes ip = IpFrame(100);
    adapter_->Indicate(ip);
    const Bytes block = ReadBurst();
    EXPECT_EQ(Sequence(block), 1u);
    const std::vector<Record> records = Records(block);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].captured, ip);
    EXPECT_EQ(block.size(), capture::kEmptyBlockSize + capture::kRecordOverhead + ip.size());
}

TEST_F(DataPathTest, delivering_waiting_blocks_leaves_the_blocks_being_filled) {
    driver::DriverSettings settings;
    settings.multi_cpu = 2;
    MakeOpen(settings);
    auto set1 = Read(capture::kReadSizeSet1);
    auto set2 = Read(capture::kReadSizeSet2);
    adapter_->Indicate(IpFrame(100, kLocal3));  // set 2
    for (int i = 0; i < 6; ++i) adapter_->Indicate(IpFrame(1500));  // set 1: a full block and one more
    const std::uint64_t changes = path_->RoomChanges();
    path_->DeliverWaitingBlocks();
    EXPECT_EQ(path_->RoomChanges(), changes) << "a hand-over closes no block";
    ASSERT_EQ(set1->count, 1);
    EXPECT_EQ(Records(set1->block).size(), 5u);
    EXPECT_EQ(set2->count, 0) << "set 2's block is being filled, not closed";
    EXPECT_TRUE(path_->QuerySet(1).records_waiting);
    adapter_->EndBurst();
    ASSERT_EQ(set2->count, 1);
    EXPECT_EQ(Records(set2->block).size(), 1u);
}

TEST_F(OpenDataPathTest, block_closed_twice_without_a_read_shows_a_gap) {
    for (int i = 0; i < 6; ++i) adapter_->Indicate(IpFrame(1500));   // closes block 1
    for (int i = 0; i < 5; ++i) adapter_->Indicate(IpFrame(1500));   // closes block 2 over it
    const Bytes block = ReadBurst();
    EXPECT_EQ(Sequence(block), 2u);
    EXPECT_EQ(Sequence(ReadBurst()), 3u);
}

TEST_F(OpenDataPathTest, frame_too_long_for_any_block_is_dropped_without_closing_the_block) {
    driver::DriverSettings settings;
    settings.diagnostic_mode = 2;
    MakeOpen(settings);
    adapter_->Indicate(ArpFrame());
    // 8200 bytes after the header: its record would be 8227 bytes, more than an empty block holds.
    adapter_->Indicate(ArpFrame(8200), 100);
    adapter_->Indicate(ArpFrame(8200), 100);
    const Bytes block = ReadBurst();
    EXPECT_EQ(Sequence(block), 1u);
    ASSERT_EQ(Records(block).size(), 1u);
    EXPECT_EQ(Records(block)[0].frame_length, 14 + 28);
}

TEST_F(OpenDataPathTest, second_read_on_a_set_with_a_pending_read_returns_at_once) {
    capture::DeviceStatus first_status = 0;
    capture::DeviceStatus second_status = 0;
    auto first = Read(capture::kReadSizeSet1, &first_status);
    auto second = Read(capture::kReadSizeSet1, &second_status);
    EXPECT_EQ(first_status, kStatusPending);
    EXPECT_EQ(first->count, 0);
    EXPECT_EQ(second_status, kStatusSuccess);
    EXPECT_EQ(second->count, 1);
    EXPECT_EQ(second->status, kStatusSuccess);
    EXPECT_TRUE(second->block.empty());

    adapter_->EndBurst();
    EXPECT_EQ(first->count, 1);
    EXPECT_EQ(first->block.size(), capture::kEmptyBlockSize);
}

struct ReadSizeCase {
    std::uint32_t length;
    std::uint32_t multi_cpu;
    capture::DeviceStatus returned;  // kStatusPending: kept for a block of `set`
    int set;
};

void PrintTo(const ReadSizeCase& c, std::ostream* os) {
    *os << "length " << c.length << ", MultiCPU " << c.multi_cpu;
}

class ReadSize : public DataPathTest, public testing::WithParamInterface<ReadSizeCase> {};

TEST_P(ReadSize, selects_the_set_or_completes_at_once) {
    const ReadSizeCase& c = GetParam();
    driver::DriverSettings settings;
    settings.multi_cpu = c.multi_cpu;
    MakeOpen(settings);
    capture::DeviceStatus returned = 0;
    auto read = Read(c.length, &returned);
    EXPECT_EQ(returned, c.returned);
    if (c.returned != kStatusPending) {
        EXPECT_EQ(read->count, 1);
        EXPECT_EQ(read->status, c.returned);
        EXPECT_TRUE(read->block.empty());
        return;
    }
    EXPECT_EQ(read->count, 0);
    // A frame between a local host ending in .3 and a remote host goes to set 2 with MultiCPU 2,
    // to set 1 otherwise.
    adapter_->Indicate(IpFrame(100, kLocal3, kRemote2));
    adapter_->EndBurst();
    ASSERT_EQ(read->count, 1);
    const bool frame_in_this_set = c.set == (c.multi_cpu >= 2 ? 2 : 1);
    EXPECT_EQ(Records(read->block).size(), frame_in_this_set ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ReadSize,
                         testing::Values(ReadSizeCase{0, 1, kStatusSuccess, 0},
                                         ReadSizeCase{0, 2, kStatusSuccess, 0},
                                         ReadSizeCase{8192, 1, kStatusPending, 1},
                                         ReadSizeCase{8192, 2, kStatusPending, 1},
                                         ReadSizeCase{8200, 2, kStatusPending, 2},
                                         ReadSizeCase{8200, 1, kStatusBufferTooSmall, 0},
                                         ReadSizeCase{8000, 2, kStatusBufferTooSmall, 0},
                                         ReadSizeCase{8191, 1, kStatusBufferTooSmall, 0}),
                         [](const auto& info) {
                             return "length_" + std::to_string(info.param.length) + "_multi_cpu_" +
                                    std::to_string(info.param.multi_cpu);
                         });

TEST_F(DataPathTest, multi_cpu_2_keeps_both_directions_of_a_conversation_in_one_set) {
    driver::DriverSettings settings;
    settings.multi_cpu = 2;
    MakeOpen(settings);
    auto set1 = Read(capture::kReadSizeSet1);
    auto set2 = Read(capture::kReadSizeSet2);
    const Bytes out3 = IpFrame(60, kLocal3, kRemote2);
    const Bytes in3 = IpFrame(60, kRemote2, kLocal3);
    const Bytes out2 = IpFrame(60, kLocal2, kRemote3);
    const Bytes in2 = IpFrame(60, kRemote3, kLocal2);
    for (const Bytes* frame : {&out3, &out2, &in3, &in2}) adapter_->Indicate(*frame);
    adapter_->EndBurst();

    ASSERT_EQ(set1->count, 1);
    ASSERT_EQ(set2->count, 1);
    const auto records1 = Records(set1->block);
    const auto records2 = Records(set2->block);
    ASSERT_EQ(records1.size(), 2u);
    ASSERT_EQ(records2.size(), 2u);
    EXPECT_EQ(records1[0].captured, out2);
    EXPECT_EQ(records1[1].captured, in2);
    EXPECT_EQ(records2[0].captured, out3);
    EXPECT_EQ(records2[1].captured, in3);
    EXPECT_EQ(Sequence(set1->block), 1u);
    EXPECT_EQ(Sequence(set2->block), 1u);
}

TEST_F(OpenDataPathTest, multi_cpu_1_sends_every_frame_to_set_1) {
    auto set1 = Read(capture::kReadSizeSet1);
    adapter_->Indicate(IpFrame(60, kLocal3, kRemote2));
    adapter_->Indicate(IpFrame(60, kRemote2, kLocal3));
    adapter_->Indicate(IpFrame(60, kLocal2, kRemote3));
    adapter_->EndBurst();
    ASSERT_EQ(set1->count, 1);
    EXPECT_EQ(Records(set1->block).size(), 3u);
}

struct DiagnosticCase {
    std::uint32_t mode;
    std::uint32_t http_only;
    std::size_t kept;  // data bytes of a 46-byte ARP frame indicated with a 20-byte look-ahead
};

void PrintTo(const DiagnosticCase& c, std::ostream* os) {
    *os << "DiagnosticMode " << c.mode << ", HttpOnly " << c.http_only;
}

class DiagnosticMode : public DataPathTest, public testing::WithParamInterface<DiagnosticCase> {};

TEST_P(DiagnosticMode, bypasses_the_filter) {
    const DiagnosticCase& c = GetParam();
    driver::DriverSettings settings;
    settings.diagnostic_mode = c.mode;
    settings.http_only = c.http_only;
    MakeOpen(settings);
    const Bytes frame = ArpFrame(46);
    adapter_->Indicate(frame, 20);
    const auto records = Records(ReadBurst());
    if (c.kept == 0) {
        EXPECT_TRUE(records.empty());
        return;
    }
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].frame_length, 14 + 46);
    EXPECT_EQ(records[0].captured, Bytes(frame.begin(), frame.begin() + 14 + c.kept));
}

INSTANTIATE_TEST_SUITE_P(Modes, DiagnosticMode,
                         testing::Values(DiagnosticCase{0, 0, 4}, DiagnosticCase{0, 1, 0},
                                         DiagnosticCase{1, 1, 20}, DiagnosticCase{2, 1, 46},
                                         DiagnosticCase{3, 1, 0}),
                         [](const auto& info) {
                             return "mode_" + std::to_string(info.param.mode) + "_http_only_" +
                                    std::to_string(info.param.http_only);
                         });

TEST_F(OpenDataPathTest, filter_count_is_capped_at_the_packet_size) {
    driver::DriverSettings settings;
    settings.ipx = 1;
    MakeOpen(settings);
    // An IPX frame with 1 byte of data: the filter keeps 60 bytes, the frame has 31.
    const Bytes frame = Concat({EthernetHeader(kMacA, kMacB, 0x8137), Ipx(kMacA, 0x4000, kMacB, 0x4001, 1)});
    adapter_->Indicate(frame);
    const auto records = Records(ReadBurst());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].captured, frame);
}

TEST_F(OpenDataPathTest, token_ring_records_keep_the_routing_information) {
    driver::DriverSettings settings;
    settings.medium = capture::Medium::TokenRing;
    MakeOpen(settings);
    Mac routed_source = kMacB;
    routed_source[0] |= 0x80;
    const Bytes frame = Concat({TokenRingHeader(0x40, kMacA, routed_source), {0x04, 0x30, 0x12, 0x34},
                                Snap(0x0800), Ipv4(kLocal2, kRemote2, 8)});
    adapter_->Indicate(frame);
    const auto records = Records(ReadBurst());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].captured, frame);
    EXPECT_EQ(records[0].frame_length, frame.size());
}

}  // namespace
}  // namespace driver_test
