#include "platform/runtime/clock.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime/fake_clock.h"
#include "tests/platform/runtime/fake_clock_fixture.h"

namespace platform::runtime {
namespace {

TEST(RealClockTest, counter_and_tick_count_never_go_back) {
    int64_t counter = PerformanceCounter();
    uint32_t ticks = TickCount();
    for (int i = 0; i < 100000; ++i) {
        const int64_t next_counter = PerformanceCounter();
        const uint32_t next_ticks = TickCount();
        ASSERT_GE(next_counter, counter);
        // Unsigned difference: a wrap of the 32-bit count is not going back.
        ASSERT_LT(static_cast<uint32_t>(next_ticks - ticks), 0x80000000u);
        counter = next_counter;
        ticks = next_ticks;
    }
    EXPECT_GE(ProcessorCount(), 1u);
}

TEST(RealClockTest, coarse_tick_count_follows_tick_count_within_the_timer_resolution) {
    for (int i = 0; i < 1000; ++i) {
        const uint32_t before = TickCount();
        const uint32_t coarse = CoarseTickCount();
        const uint32_t after = TickCount();
        // A timer interrupt or so behind the fine reading (a few milliseconds), never ahead.
        ASSERT_GE(static_cast<int32_t>(coarse - before), -50) << before << " " << coarse;
        ASSERT_GE(static_cast<int32_t>(after - coarse), 0) << after << " " << coarse;
    }
}

TEST(RealClockTest, scoped_clock_restores_the_real_clock) {
    const std::shared_ptr<Clock> real = CurrentClock();
    {
        auto fake = std::make_shared<FakeClock>();
        ScopedClock scoped(fake);
        EXPECT_EQ(CurrentClock(), fake);
        EXPECT_EQ(SystemTimeAsFileTime(), FakeClock::kDefaultSystemTime);
    }
    EXPECT_EQ(CurrentClock(), real);
    // The real system time is well past the fake one of 2001.
    EXPECT_GT(SystemTimeAsUnixSeconds(), 978307200);
}

TEST(ClockConversionTest, file_time_and_unix_seconds) {
    struct Case {
        int64_t file_time;
        int64_t unix_seconds;
    };
    const Case cases[] = {
        {116444736000000000, 0},             // 1970-01-01 00:00:00
        {116444736000000000 + 9999999, 0},   // still in the first second
        {116444736000000000 - 1, -1},        // just before 1970: rounds to the past
        {126227808000000000, 978307200},     // 2001-01-01 00:00:00
        {132223104000000000, 1577836800},    // 2020-01-01 00:00:00
        {0, -11644473600},                   // 1601-01-01 00:00:00
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileTimeToUnixSeconds(c.file_time), c.unix_seconds) << c.file_time;
    }
    EXPECT_EQ(UnixSecondsToFileTime(978307200), 126227808000000000);
    EXPECT_EQ(UnixSecondsToFileTime(0), kFileTimeOf1970);
}

TEST_F(FakeClockTest, counter_tick_count_and_system_time_move_together) {
    clock_->SetSystemTime(126227808000000000);  // 2001-01-01 00:00:00 UTC
    const int64_t counter = PerformanceCounter();
    const uint32_t ticks = TickCount();
    const int64_t file_time = SystemTimeAsFileTime();
    EXPECT_EQ(SystemTimeAsUnixSeconds(), 978307200);

    clock_->AdvanceMilliseconds(2500);

    // 2.5 s: 25 000 000 counts of the 10 MHz counter, 25 000 000 system-time units.
    EXPECT_EQ(PerformanceCounter() - counter, 25'000'000);
    EXPECT_EQ((PerformanceCounter() - counter) * 1000 / kPerformanceFrequency, 2500);
    EXPECT_EQ(SystemTimeAsFileTime() - file_time, 25'000'000);
    EXPECT_EQ(TickCount() - ticks, 2500u);
    EXPECT_EQ(CoarseTickCount(), TickCount()) << "a fake clock is read the same either way";
    EXPECT_EQ(SystemTimeAsUnixSeconds(), 978307202);
}

TEST_F(FakeClockTest, system_time_set_back_leaves_counter_and_ticks) {
    clock_->AdvanceMilliseconds(10'000);
    const int64_t counter = PerformanceCounter();
    const uint32_t ticks = TickCount();
    const int64_t file_time = SystemTimeAsFileTime();

    clock_->SetSystemTime(file_time - 3600 * kTicksPerSecond);

    EXPECT_EQ(SystemTimeAsFileTime(), file_time - 3600 * kTicksPerSecond);
    EXPECT_EQ(PerformanceCounter(), counter);
    EXPECT_EQ(TickCount(), ticks);
}

TEST(FakeClockTickTest, tick_count_wraps_at_32_bits) {
    auto clock = std::make_shared<FakeClock>(FakeClock::kDefaultSystemTime,
                                             (int64_t{0xFFFFFFFF} - 9) * kTicksPerMillisecond);
    ScopedClock scoped(clock);
    EXPECT_EQ(TickCount(), 0xFFFFFFF6u);
    clock->AdvanceMilliseconds(20);
    EXPECT_EQ(TickCount(), 10u);
    EXPECT_EQ(static_cast<uint32_t>(TickCount() - 0xFFFFFFF6u), 20u);
}

}  // namespace
}  // namespace platform::runtime
