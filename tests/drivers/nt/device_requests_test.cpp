// The device's open, cleanup and close, and raw frames written for sending.

#include <gtest/gtest.h>

#include "tests/drivers/nt/data_path_fixture.h"

namespace driver_test {
namespace {

using capture::kStatusDeviceBusy;
using capture::kStatusSuccess;
using capture::kStatusUnsuccessful;
using driver::kStatusPending;

TEST_F(OpenDataPathTest, write_below_640_bytes_is_sent_as_given) {
    const Bytes frame = Payload(639);
    capture::DeviceStatus returned = 0;
    auto write = Write(frame, &returned);
    EXPECT_EQ(returned, kStatusPending);
    ASSERT_EQ(adapter_->Sent().size(), 1u);
    EXPECT_EQ(adapter_->Sent()[0], frame);
    EXPECT_EQ(write->count, 0) << "reported at the next read, write or burst end";
    adapter_->EndBurst();
    EXPECT_EQ(write->count, 1);
    EXPECT_EQ(write->status, kStatusSuccess);
    EXPECT_EQ(write->bytes_written, 639u);
}

TEST_F(OpenDataPathTest, write_of_640_bytes_fails_at_once) {
    capture::DeviceStatus returned = 0;
    auto write = Write(Payload(640), &returned);
    EXPECT_EQ(returned, kStatusUnsuccessful);
    EXPECT_EQ(write->count, 1);
    EXPECT_EQ(write->status, kStatusUnsuccessful);
    EXPECT_EQ(write->bytes_written, 0u);
    EXPECT_TRUE(adapter_->Sent().empty());
}

TEST_F(OpenDataPathTest, send_completions_are_reported_at_the_next_read_write_or_burst_end) {
    auto first = Write(Payload(60));
    Read(0);
    EXPECT_EQ(first->count, 1) << "read";
    auto second = Write(Payload(60));
    auto third = Write(Payload(60));
    EXPECT_EQ(second->count, 1) << "write";
    EXPECT_EQ(third->count, 0);
    adapter_->EndBurst();
    EXPECT_EQ(third->count, 1) << "burst end";
}

TEST_F(OpenDataPathTest, write_while_all_30_send_packets_are_busy_fails_at_once) {
    adapter_->set_sends_pending(true);
    std::vector<std::shared_ptr<Completion>> writes;
    for (int i = 0; i < 30; ++i) {
        capture::DeviceStatus returned = 0;
        writes.push_back(Write(Payload(100), &returned));
        EXPECT_EQ(returned, kStatusPending);
    }
    capture::DeviceStatus returned = 0;
    auto refused = Write(Payload(100), &returned);
    EXPECT_EQ(returned, kStatusUnsuccessful);
    EXPECT_EQ(refused->count, 1);
    EXPECT_EQ(refused->bytes_written, 0u);
    EXPECT_EQ(adapter_->Sent().size(), 30u);

    adapter_->CompleteSends(kStatusSuccess);
    Read(0);
    for (const auto& write : writes) {
        EXPECT_EQ(write->count, 1);
        EXPECT_EQ(write->bytes_written, 100u);
    }
    adapter_->set_sends_pending(false);
    Write(Payload(100), &returned);
    EXPECT_EQ(returned, kStatusPending) << "packets back in the pool";
}

TEST_F(OpenDataPathTest, failed_send_reports_its_status_and_no_bytes) {
    adapter_->set_send_status(driver::kNdisStatusFailure);
    auto write = Write(Payload(60));
    Read(0);
    EXPECT_EQ(write->count, 1);
    EXPECT_EQ(write->status, driver::kNdisStatusFailure);
    EXPECT_EQ(write->bytes_written, 0u);
}

TEST_F(DataPathTest, one_open_at_a_time) {
    EXPECT_EQ(path_->DriverClose(), kStatusDeviceBusy) << "close when not open";
    EXPECT_EQ(path_->DriverCreate(), kStatusSuccess);
    EXPECT_EQ(path_->DriverCreate(), kStatusDeviceBusy);
    EXPECT_EQ(path_->DriverClose(), kStatusSuccess);
    EXPECT_EQ(path_->DriverClose(), kStatusDeviceBusy);
    EXPECT_EQ(path_->DriverCreate(), kStatusSuccess);
}

TEST_F(DataPathTest, frames_are_ignored_until_the_device_is_opened) {
    adapter_->Indicate(ArpFrame());
    ASSERT_EQ(path_->DriverCreate(), kStatusSuccess);
    EXPECT_EQ(ReadBurst().size(), capture::kEmptyBlockSize);
}

TEST_F(DataPathTest, read_on_a_closed_device_completes_at_once) {
    capture::DeviceStatus returned = 0;
    auto read = Read(capture::kReadSizeSet1, &returned);
    EXPECT_EQ(returned, kStatusSuccess);
    EXPECT_EQ(read->count, 1);
    EXPECT_TRUE(read->block.empty());
}

TEST_F(DataPathTest, cleanup_completes_pending_reads_with_0_bytes) {
    driver::DriverSettings settings;
    settings.multi_cpu = 2;
    MakeOpen(settings);
    adapter_->Indicate(ArpFrame());
    auto set1 = Read(capture::kReadSizeSet1);
    auto set2 = Read(capture::kReadSizeSet2);
    EXPECT_EQ(path_->DriverCleanup(), kStatusSuccess);
    for (const auto& read : {set1, set2}) {
        EXPECT_EQ(read->count, 1);
        EXPECT_EQ(read->status, kStatusSuccess);
        EXPECT_TRUE(read->block.empty());
    }
    adapter_->EndBurst();
    EXPECT_EQ(set1->count, 1) << "completed once only";
}

TEST_F(OpenDataPathTest, cleanup_reports_finished_writes) {
    auto write = Write(Payload(60));
    EXPECT_EQ(path_->DriverCleanup(), kStatusSuccess);
    EXPECT_EQ(write->count, 1);
    EXPECT_EQ(write->bytes_written, 60u);
}

TEST_F(OpenDataPathTest, close_completes_reads_still_pending) {
    auto read = Read();
    EXPECT_EQ(path_->DriverClose(), kStatusSuccess);
    EXPECT_EQ(read->count, 1);
    EXPECT_TRUE(read->block.empty());
}

TEST_F(OpenDataPathTest, reopen_starts_numbering_afresh_without_the_old_blocks) {
    for (int i = 0; i < 6; ++i) adapter_->Indicate(IpFrame(1500));  // block 1 closed, unread
    EXPECT_EQ(Sequence(ReadBurst()), 1u);
    for (int i = 0; i < 6; ++i) adapter_->Indicate(IpFrame(1500));  // block 2 closed, unread
    ASSERT_EQ(path_->DriverClose(), kStatusSuccess);
    adapter_->Indicate(ArpFrame());  // closed: dropped
    ASSERT_EQ(path_->DriverCreate(), kStatusSuccess);
    EXPECT_EQ(ReadBurst(), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(OpenDataPathTest, destroying_the_data_path_completes_what_waits) {
    auto read = Read();
    auto write = Write(Payload(60));
    path_.reset();
    EXPECT_EQ(read->count, 1);
    EXPECT_EQ(write->count, 1);
}

}  // namespace
}  // namespace driver_test
