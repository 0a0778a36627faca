// Frames whose kept part the look-ahead does not hold: the rest is fetched by a transfer into the
// record, whose data start stays zeroed when the transfer cannot be made or lands too late.

#include <gtest/gtest.h>

#include "tests/drivers/nt/data_path_fixture.h"

namespace driver_test {
namespace {

using driver::kNdisStatusFailure;
using driver::kNdisStatusResources;
using driver::kNdisStatusSuccess;

bool DataUnfetched(const Record& record) {
    const std::size_t data = 14;  // Ethernet
    return record.captured.size() >= data + 4 && record.captured[data] == 0 &&
           record.captured[data + 1] == 0 && record.captured[data + 2] == 0 &&
           record.captured[data + 3] == 0;
}

TEST_F(OpenDataPathTest, short_lookahead_is_completed_by_a_transfer) {
    const Bytes frame = IpFrame(1500);
    EXPECT_EQ(adapter_->Indicate(frame, 100), kNdisStatusSuccess);
    EXPECT_EQ(adapter_->TransferCount(), 1u);
    const auto records = Records(ReadBurst());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].captured, frame);
}

TEST_F(OpenDataPathTest, lookahead_holding_the_kept_bytes_needs_no_transfer) {
    adapter_->Indicate(ArpFrame(28), 10);  // 4 bytes kept, 10 indicated
    EXPECT_EQ(adapter_->TransferCount(), 0u);
    EXPECT_EQ(Records(ReadBurst()).size(), 1u);
}

TEST_F(OpenDataPathTest, burst_end_waits_for_a_transfer_in_flight_into_the_current_block) {
    adapter_->set_transfers_pending(true);
    const Bytes frame = IpFrame(600);
    adapter_->Indicate(frame, 100);
    auto read = Read();
    adapter_->EndBurst();
    EXPECT_EQ(read->count, 0) << "the block was closed under a transfer in flight";

    adapter_->CompleteTransfers();
    adapter_->EndBurst();
    ASSERT_EQ(read->count, 1);
    const auto records = Records(read->block);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].captured, frame);
}

TEST_F(OpenDataPathTest, transfer_in_flight_when_its_block_is_handed_over_is_abandoned) {
    adapter_->set_transfers_pending(true);
    adapter_->Indicate(IpFrame(1500), 100);  // its transfer stays in flight
    adapter_->set_transfers_pending(false);
    for (int i = 0; i < 5; ++i) adapter_->Indicate(IpFrame(1500));  // the fifth closes the block
    const Bytes delivered = ReadBurst();
    ASSERT_EQ(Sequence(delivered), 1u);
    const auto records = Records(delivered);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_TRUE(DataUnfetched(records[0]));
    EXPECT_FALSE(DataUnfetched(records[1]));

    // The late completion copies nothing, into neither block.
    adapter_->CompleteTransfers();
    const auto next = Records(ReadBurst());
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].captured, IpFrame(1500));
}

TEST_F(OpenDataPathTest, record_without_a_free_transfer_packet_keeps_its_zeroed_start) {
    adapter_->set_transfers_pending(true);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(adapter_->Indicate(IpFrame(200), 50), kNdisStatusSuccess);
    EXPECT_EQ(adapter_->Indicate(IpFrame(200), 50), kNdisStatusResources) << "10 large packets only";
    // Small transfers (64 bytes at most) have their own 60 packets.
    EXPECT_EQ(adapter_->Indicate(IpFrame(64), 50), kNdisStatusSuccess);
    EXPECT_EQ(adapter_->PendingTransferCount(), 11u);

    adapter_->CompleteTransfers();
    const auto records = Records(ReadBurst());
    ASSERT_EQ(records.size(), 12u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(records[i].captured, IpFrame(200)) << i;
    EXPECT_TRUE(DataUnfetched(records[10]));
    EXPECT_EQ(records[10].frame_length, 214);
    EXPECT_EQ(records[11].captured, IpFrame(64));

    // The packets came back: ten large transfers can be made again.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(adapter_->Indicate(IpFrame(200), 50), kNdisStatusSuccess);
}

TEST_F(OpenDataPathTest, transfer_refused_for_size_keeps_its_zeroed_start) {
    // The adapter's largest frame is 1514: transfers take at most 1578 bytes.
    EXPECT_EQ(adapter_->Indicate(IpFrame(1579), 100), kNdisStatusFailure);
    EXPECT_EQ(adapter_->Indicate(IpFrame(1578), 100), kNdisStatusSuccess);
    EXPECT_EQ(adapter_->TransferCount(), 1u);
    const auto records = Records(ReadBurst());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(DataUnfetched(records[0]));
    EXPECT_EQ(records[0].frame_length, 14 + 1579);
    EXPECT_EQ(records[0].captured.size(), 14u + 1579u);
    EXPECT_EQ(records[1].captured, IpFrame(1578));
}

TEST_F(OpenDataPathTest, failed_or_short_transfer_copies_nothing) {
    adapter_->set_transfers_pending(true);
    adapter_->Indicate(IpFrame(300), 100);
    adapter_->CompleteTransfers(kNdisStatusFailure);
    const auto records = Records(ReadBurst());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(DataUnfetched(records[0]));
}

TEST_F(OpenDataPathTest, transfer_in_flight_at_close_never_lands_in_the_next_open) {
    adapter_->set_transfers_pending(true);
    adapter_->Indicate(IpFrame(300), 100);
    ASSERT_EQ(path_->DriverClose(), capture::kStatusSuccess);
    ASSERT_EQ(path_->DriverCreate(), capture::kStatusSuccess);
    adapter_->set_transfers_pending(false);
    const Bytes arp = ArpFrame(28);
    adapter_->Indicate(arp);  // takes the place the old record had
    adapter_->CompleteTransfers();
    const auto records = Records(ReadBurst());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].captured, Bytes(arp.begin(), arp.begin() + 18));
}

}  // namespace
}  // namespace driver_test
