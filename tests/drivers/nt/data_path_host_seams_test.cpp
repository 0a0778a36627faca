// What the driver host asks of the data path beyond the adapter's calls: the state of each buffer
// set for lossless play, and writes completed as soon as their sends finished. (A frame held
// short is in adapter_binding_test.cpp, through the binding that indicates it.)
#include <gtest/gtest.h>

#include "tests/drivers/nt/data_path_fixture.h"

namespace driver_test {
namespace {

class HostSeamsTest : public DataPathTest {};

TEST_F(HostSeamsTest, set_state_tells_a_waiting_block_a_pending_read_and_records_not_yet_taken) {
    driver::DriverSettings settings;
    MakeOpen(settings);
    EXPECT_TRUE(path_->IsOpen());
    EXPECT_EQ(path_->QuerySet(1).block_waiting, false);
    EXPECT_EQ(path_->QuerySet(1).records_waiting, false);

    adapter_->Indicate(IpFrame(100));
    EXPECT_TRUE(path_->QuerySet(1).records_waiting);
    EXPECT_FALSE(path_->QuerySet(2).records_waiting);

    // Fill the block until a frame closes it.
    while (!path_->QuerySet(1).block_waiting) adapter_->Indicate(IpFrame(1500));
    driver::BufferSetState state = path_->QuerySet(1);
    EXPECT_FALSE(state.read_pending);
    EXPECT_TRUE(state.records_waiting);  // the frame that did not fit went into the next block

    auto read = Read();
    state = path_->QuerySet(1);
    EXPECT_TRUE(state.read_pending);
    EXPECT_EQ(read->count, 0);
    adapter_->EndBurst();
    EXPECT_EQ(read->count, 1);
    state = path_->QuerySet(1);
    EXPECT_FALSE(state.block_waiting);
    EXPECT_FALSE(state.read_pending);

    path_->DriverClose();
    EXPECT_FALSE(path_->IsOpen());
    EXPECT_FALSE(path_->QuerySet(1).records_waiting);
}

TEST_F(HostSeamsTest, a_finished_send_is_completed_at_once_when_asked) {
    MakeOpen({});
    auto write = Write(IpFrame(100));
    // The data path on its own keeps it for its next read, write or burst end.
    EXPECT_EQ(write->count, 0);
    path_->CompleteQueuedWrites();
    EXPECT_EQ(write->count, 1);
    EXPECT_EQ(write->status, capture::kStatusSuccess);
    EXPECT_EQ(write->bytes_written, 114u);
}

}  // namespace
}  // namespace driver_test
