// The engine's time under the injected clock: GetTimeNow's one reading per tick window, the
// resolving loop's slices with a clock that goes back, and the minutes it writes by the clock
// when no analysis thread gets control back to post them.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/db_time.h"
#include "engine/core/engine_state.h"
#include "engine/core/time_now.h"
#include "engine/decode/analysis_seam.h"
#include "engine/decode/decoder_state.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/support/engine_fixture.h"

namespace {

using engine_test::EngineTest;
using engine_test::WaitUntil;
namespace rt = platform::runtime;

constexpr DBTime kFakeStart = 978307200;  // the fake clock's system time: 2001-01-01 00:00 UTC

TEST(GetTimeNow, ReadsTheClockOncePerTickWindow) {
    auto clock = std::make_shared<rt::FakeClock>();
    rt::ScopedClock in_force(clock);
    engine::ForgetTimeNow();

    DBTime out = 0;
    EXPECT_EQ(engine::GetTimeNow(&out), kFakeStart);
    EXPECT_EQ(out, kFakeStart);
    clock->SetSystemTime(rt::UnixSecondsToFileTime(kFakeStart + 500));
    clock->AdvanceMilliseconds(999);  // still the window that began at tick 0
    EXPECT_EQ(engine::GetTimeNow(), kFakeStart);
    clock->AdvanceMilliseconds(1);  // tick 1000: a new window
    EXPECT_EQ(engine::GetTimeNow(), kFakeStart + 501);
    clock->SetSystemTime(rt::UnixSecondsToFileTime(kFakeStart + 7));
    clock->AdvanceMilliseconds(1500);
    EXPECT_EQ(engine::GetTimeNow(), kFakeStart + 8);
    engine::ForgetTimeNow();
}

struct UpdateCall {
    DBTime slice;
    bool ended;
};

class ResolvingLoopClock : public EngineTest {
protected:
    // The minute mark as a fresh load of the library has it: set at the loop's start.
    void SetUp() override {
        EngineTest::SetUp();
        engine::SharedDecoderState().Reset();
    }

    void Record(std::vector<UpdateCall>* into, UpdateCall call) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            into->push_back(call);
        }
        changed_.notify_all();
    }
    // The loop reads the time, then begins its wait until just after the minute's end: moving
    // the fake clock between the two would put that end a minute later. So the time moves only
    // once the wait that ends `second` seconds after the start has begun.
    static void AdvanceToMinuteWake(rt::FakeClock& clock, int64_t second) {
        clock.WaitForSleeperUntil(second * rt::kTicksPerSecond);
        clock.Advance(second * rt::kTicksPerSecond - clock.Monotonic());
    }
    void WaitFor(const std::vector<UpdateCall>& list, size_t n) {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return list.size() >= n; });
    }
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<UpdateCall> updates_;
    std::vector<UpdateCall> truncates_;
};

// The analysis threads wait in their capture source's read (a played capture at its end, a LAN
// at night) and post nothing: the loop writes each minute when it ends by the clock, once, and
// ends the slice by the clock too.
TEST_F(ResolvingLoopClock, EachMinuteIsWrittenOnceWhenItEndsByTheClockWithoutAMessage) {
    auto clock = std::make_shared<rt::FakeClock>();
    rt::ScopedClock in_force(clock);
    engine::ForgetTimeNow();
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    ASSERT_TRUE(Load());
    engine::EngineDatabaseSeam().Update = [&](DBTime s, bool ended) {
        Record(&updates_, {s, ended});
        return true;
    };
    engine::AnalysisSeam().AnalyzePackets = [](int) {
        engine::StopEvent().Wait(rt::kInfinite);
        return 0;
    };
    ASSERT_EQ(ServeInit(), 1);
    WaitUntil([] { return engine::PostToResolvingLoop(0); });  // the loop is running

    // The loop wakes a second after the minute's turn, when the time's reading has moved on.
    // Sixteen minutes, one at a time: the slice that began at the start ends in the last.
    for (int minute = 1; minute <= 16; ++minute) {
        AdvanceToMinuteWake(*clock, minute * 60 + 1);
        WaitFor(updates_, static_cast<size_t>(minute));
    }
    engine::StopEngine();

    ASSERT_EQ(updates_.size(), 16u);
    for (size_t i = 0; i + 1 < updates_.size(); ++i) {
        EXPECT_EQ(updates_[i].slice, kFakeStart) << i;
        EXPECT_FALSE(updates_[i].ended) << i;
    }
    EXPECT_EQ(updates_.back().slice, kFakeStart);
    EXPECT_TRUE(updates_.back().ended);
}

TEST_F(ResolvingLoopClock, InBlockOnlyModeNoMinuteIsWrittenByTheClock) {
    auto clock = std::make_shared<rt::FakeClock>();
    rt::ScopedClock in_force(clock);
    engine::ForgetTimeNow();
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    root().WriteSettings("[VTLDATA]\nBlockOnlyMode=1\n");
    ASSERT_TRUE(Load());
    engine::EngineDatabaseSeam().Update = [&](DBTime s, bool ended) {
        Record(&updates_, {s, ended});
        return true;
    };
    engine::AnalysisSeam().AnalyzePackets = [](int) {
        engine::StopEvent().Wait(rt::kInfinite);
        return 0;
    };
    ASSERT_EQ(ServeInit(), 1);
    WaitUntil([] { return engine::PostToResolvingLoop(0); });
    clock->AdvanceMilliseconds(5 * 61'000);
    // A message still gets its update, and is the only one.
    ASSERT_TRUE(engine::PostToResolvingLoop(engine::kMinuteMessage));
    WaitFor(updates_, 1);
    engine::StopEngine();
    EXPECT_EQ(updates_.size(), 1u);
}

TEST_F(ResolvingLoopClock, ClockSetBackCutsTheStatisticsFileAtTheNewSlice) {
    auto clock = std::make_shared<rt::FakeClock>();
    rt::ScopedClock in_force(clock);
    engine::ForgetTimeNow();
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    ASSERT_TRUE(Load());
    engine::EngineDatabaseSeam().Update = [&](DBTime s, bool ended) {
        Record(&updates_, {s, ended});
        return true;
    };
    engine::EngineDatabaseSeam().TruncateAfter = [&](DBTime t) { Record(&truncates_, {t, false}); };
    // The analysis threads post their own minute messages when they see the clock move on: the
    // loop gets only this test's messages, and the minutes it takes by the clock itself.
    engine::AnalysisSeam().AnalyzePackets = [](int) {
        engine::StopEvent().Wait(rt::kInfinite);
        return 0;
    };

    ASSERT_EQ(ServeInit(), 1);
    WaitUntil([] { return engine::PostToResolvingLoop(0); });  // the loop is running

    // The first minute, by the clock.
    AdvanceToMinuteWake(*clock, 61);
    WaitFor(updates_, 1);

    // An hour back, then the next minute: the clock's minutes stay behind the last one taken, so
    // only a message makes the update.
    clock->SetSystemTime(rt::UnixSecondsToFileTime(kFakeStart + 61 - 3600));
    clock->AdvanceMilliseconds(60'000);
    ASSERT_TRUE(engine::PostToResolvingLoop(engine::kMinuteMessage));
    WaitFor(updates_, 2);

    // Past the end of that slice.
    clock->AdvanceMilliseconds(900'000);
    ASSERT_TRUE(engine::PostToResolvingLoop(engine::kMinuteMessage));
    WaitFor(updates_, 3);
    engine::StopEngine();

    const DBTime back = kFakeStart + 121 - 3600;  // the clock's reading at the second message
    ASSERT_EQ(truncates_.size(), 1u);
    EXPECT_EQ(truncates_[0].slice, engine::SliceStart(back, 900));
    ASSERT_EQ(updates_.size(), 3u);
    EXPECT_EQ(updates_[0].slice, kFakeStart);
    EXPECT_FALSE(updates_[0].ended);
    EXPECT_EQ(updates_[1].slice, engine::SliceStart(back, 900));
    EXPECT_FALSE(updates_[1].ended);
    EXPECT_EQ(updates_[2].slice, engine::SliceStart(back, 900));
    EXPECT_TRUE(updates_[2].ended);
}

}  // namespace
