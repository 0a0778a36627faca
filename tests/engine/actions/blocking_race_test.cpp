// Forged frames from several analysis threads at once, and announcements heard by both at once:
// every frame keeps a number of its own, and one policy server is learned, the one stored.

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/actions/block_action_calls.h"
#include "engine/actions/block_actions_state.h"
#include "engine/actions/forged_frames.h"
#include "engine/actions/policy_message.h"
#include "engine/core/engine_settings.h"
#include "platform/net/interfaces.h"
#include "platform/profile/profile.h"
#include "tests/engine/actions/policy_messages.h"
#include "tests/engine/support/engine_fixture.h"

namespace {

class BlockingRace : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(Load());
        saved_ = engine::BlockActionSeam();
        engine::BlockActionSeam().WriteFrame = [this](std::span<const std::uint8_t> frame) {
            std::lock_guard lock(mutex_);
            frames_.emplace_back(frame.begin(), frame.end());
            return true;
        };
        engine::BlockActionSeam().OwnHardwareAddress = [] { return capture::HardwareAddress{2, 0, 0, 0, 0, 1}; };
    }
    void TearDown() override {
        engine::BlockActionSeam() = saved_;
        EngineTest::TearDown();
    }

    engine::BlockActionCalls saved_;
    std::mutex mutex_;
    std::vector<std::vector<std::uint8_t>> frames_;
};

TEST_F(BlockingRace, ConcurrentForgedFramesEachTakeTheirOwnIdentification) {
    engine::LoadBlockActions(0, "MONITOR");
    constexpr int kThreads = 4;
    constexpr int kFramesEach = 2000;  // 8000 frames: fewer than the counter's 65536 numbers
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kFramesEach; ++i) {
                engine::SendTcpReset({0, 1, 2, 3, 4, 5}, 0x0100000A, 0x0500000A, 80, 1025,
                                     static_cast<std::uint32_t>(t * kFramesEach + i), 0);
            }
        });
    }
    for (auto& thread : threads) thread.join();

    std::set<std::uint16_t> identifications;
    for (const auto& frame : frames_) identifications.insert(static_cast<std::uint16_t>(frame[18] | frame[19] << 8));
    EXPECT_EQ(frames_.size(), static_cast<std::size_t>(kThreads * kFramesEach));
    EXPECT_EQ(identifications.size(), frames_.size());
}

TEST_F(BlockingRace, AnnouncementsHeardAtOnceLearnOneServer) {
    engine::Settings().LearnPolicyServer = 1;
    for (int round = 0; round < 20; ++round) {
        engine::Settings().PolicyServerAddress.clear();
        engine::LoadPolicyServerAddress();
        const auto announcement = test_actions::PolicyMessageBytes(1);
        std::vector<std::thread> threads;
        for (std::uint8_t t = 1; t <= 4; ++t) {
            threads.emplace_back([t, &announcement] {
                // From 10.0.0.t to another host: heard, learned, not addressed to the engine.
                std::vector<std::uint8_t> ip = {0x45, 0, 0, 0, 0, 0, 0, 0, 64, 17, 0, 0,
                                                10,   0, 0, t, 10, 0, 0, 99};
                engine::PolicyMessage({0, 0, 0, 0, 0, 9}, ip, announcement);
            });
        }
        for (auto& thread : threads) thread.join();
        const std::uint32_t server = engine::PolicyServerAddress();
        ASSERT_NE(server, 0u);
        EXPECT_EQ(platform::profile::Profile(engine::Settings().SettingsFile).GetString("VTLDATA", "PolicyServerAddress"),
                  platform::net::FormatIpv4(server));
    }
}

}  // namespace
