// Name discovery over the real capture source, with a fake device server in place of the driver
// host: the adapter address the device answers becomes the engine's own, and the AppleTalk
// lookup reaches the device byte for byte, only while the source is open.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/decode/decoder_state.h"
#include "engine/names/aux_routines.h"
#include "engine/names/capture_side_seam.h"
#include "engine/names/name_queries.h"
#include "engine/names/name_store_seam.h"
#include "tests/engine/names/fake_name_services.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/capture/capture_fixture.h"
#include "tests/support/capture/fake_capture_device.h"

namespace {

using test_support::FakeCaptureDevice;

class NamesOverTheDevice : public capture_test::CaptureTest {
  protected:
    void SetUp() override {
        CaptureTest::SetUp();
        engine::CaptureSideSeam() = engine::DefaultCaptureSideCalls();
        engine::SharedDecoderState().Reset();
        device_ = std::make_unique<FakeCaptureDevice>(capture::DeviceSocketPath());
        ASSERT_TRUE(device_->Start());
        LoadWithScript("");
    }
    void TearDown() override {
        CaptureTest::TearDown();
        device_.reset();
        engine::SharedDecoderState().Reset();
    }

    std::unique_ptr<FakeCaptureDevice> device_;
};

TEST_F(NamesOverTheDevice, InitNetBiosTakesTheAdapterAddressTheDeviceAnswers) {
    ASSERT_TRUE(engine::TheCaptureSource().Open());
    engine::InitNetBios();
    EXPECT_FALSE(engine::SharedDecoderState().OwnHardwareAddressLearned()) << "an offline adapter";

    const capture::HardwareAddress mac = {0x00, 0x50, 0x56, 0x12, 0x34, 0x56};
    device_->SetAdapterAddress(mac);
    engine::InitNetBios();
    ASSERT_TRUE(engine::SharedDecoderState().OwnHardwareAddressLearned());
    EXPECT_EQ(engine::SharedDecoderState().OwnHardwareAddress(), mac);
}

TEST_F(NamesOverTheDevice, TheNbpLookupIsWrittenToTheDeviceWhileTheSourceIsOpen) {
    const uint8_t station[6] = {0x08, 0x00, 0x07, 0x11, 0x22, 0x33};
    EXPECT_FALSE(engine::SendNbpLookup(station)) << "the source is not open yet";

    ASSERT_TRUE(engine::TheCaptureSource().Open());
    const capture::HardwareAddress own = {0x00, 0x50, 0x56, 0x12, 0x34, 0x56};
    device_->SetAdapterAddress(own);
    engine::InitNetBios();
    ASSERT_TRUE(engine::SendNbpLookup(station));
    ASSERT_TRUE(device_->WaitForWrittenFrames(1));
    const auto frames = device_->WrittenFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], engine::NbpLookupFrame(engine::kMediumEthernet, station, own));
    EXPECT_EQ(frames[0].size(), 54u);

    engine::TheCaptureSource().Close();
    EXPECT_FALSE(engine::SendNbpLookup(station));
    EXPECT_EQ(device_->WrittenFrames().size(), 1u);
}

// A due machine that nothing names ends in the AppleTalk lookup through the device; with
// [Name Discovery] Active Queries 0 neither the net layer nor the device sees anything.
TEST_F(NamesOverTheDevice, ActiveQueriesOffSendsNothingAnywhere) {
    engine::test_names::FakeNameServices net;
    engine::NameStoreCalls saved = engine::NameStoreSeam();
    engine::NameStoreSeam().IsLocalAddress = [](uint32_t) { return true; };
    ASSERT_TRUE(engine::TheCaptureSource().Open());
    const uint8_t station[6] = {0x08, 0x00, 0x07, 0x11, 0x22, 0x33};
    const uint32_t address = 0x1101A8C0;  // 192.168.1.17

    engine::SetActiveQueries(false);
    engine::ResolvePendingAddress(address, station, 0);
    engine::SetActiveQueries(true);
    EXPECT_TRUE(net.sent().empty());
    EXPECT_TRUE(net.lookups().empty());
    EXPECT_TRUE(device_->WrittenFrames().empty());

    // The same machine asked with the queries on: every question goes out, to fakes only. The
    // node-status query finds no reply; a clock moved by hand ends its wait.
    auto clock = std::make_shared<platform::runtime::FakeClock>();
    platform::runtime::ScopedClock scoped(clock);
    std::jthread ticker([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            if (clock->SleeperCount() > 0) clock->AdvanceMilliseconds(engine::kNodeStatusWaitMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    engine::ResolvePendingAddress(address, station, 0);
    ticker.request_stop();
    ticker.join();
    EXPECT_EQ(net.sent().size(), 1u);
    EXPECT_EQ(net.lookups(), std::vector<uint32_t>{address});
    ASSERT_TRUE(device_->WaitForWrittenFrames(1));
    EXPECT_EQ(device_->WrittenFrames().size(), 1u);
    engine::NameStoreSeam() = saved;
}

}  // namespace
