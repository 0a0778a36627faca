// The decoder's shared marks and learned addresses.

#include "engine/decode/decoder_state.h"

#include <gtest/gtest.h>

#include "engine/decode/counter_time.h"

namespace engine {
namespace {

constexpr uint32_t kMidnight = 978307200;  // 2001-01-01 00:00:00 UTC, a multiple of 900

TEST(DecoderState, the_minute_mark_starts_at_the_first_call_and_moves_once_per_minute) {
    DecoderState state;
    EXPECT_FALSE(state.TakeNewMinute(kMidnight + 30));  // starts the mark
    EXPECT_FALSE(state.TakeNewMinute(kMidnight + 59));
    EXPECT_TRUE(state.TakeNewMinute(kMidnight + 60));
    EXPECT_FALSE(state.TakeNewMinute(kMidnight + 61));
    EXPECT_FALSE(state.TakeNewMinute(kMidnight + 119));
    EXPECT_TRUE(state.TakeNewMinute(kMidnight + 300 + 7));  // an idle gap: one message
    EXPECT_FALSE(state.TakeNewMinute(kMidnight + 359));
    EXPECT_FALSE(state.TakeNewMinute(kMidnight + 200));     // a clock set back waits
}

TEST(DecoderState, rule_time_tick_fires_at_the_first_call_and_each_quarter_hour) {
    DecoderState state;
    EXPECT_TRUE(state.RuleTimeTick(kMidnight + 100));  // the mark starts at 0
    EXPECT_FALSE(state.RuleTimeTick(kMidnight + 100));
    EXPECT_FALSE(state.RuleTimeTick(kMidnight + 899));
    EXPECT_TRUE(state.RuleTimeTick(kMidnight + 900));
    EXPECT_FALSE(state.RuleTimeTick(kMidnight + 1799));
    EXPECT_TRUE(state.RuleTimeTick(kMidnight + 3 * 900 + 5));
    EXPECT_FALSE(state.RuleTimeTick(kMidnight + 4 * 900 - 1));
}

const HardwareAddress kAdapter{0x02, 0, 0, 0, 0, 0x01};
const HardwareAddress kOther{0x02, 0, 0, 0, 0, 0x66};

TEST(DecoderState, an_adapter_address_stays_for_the_run) {
    DecoderState state;
    state.SetAdapterHardwareAddress(kAdapter);
    EXPECT_TRUE(state.OwnHardwareAddressLearned());
    state.LearnOwnHardwareAddress(kOther.data());
    EXPECT_EQ(state.OwnHardwareAddress(), kAdapter);
}

TEST(DecoderState, without_an_adapter_address_the_first_learned_one_stays) {
    DecoderState state;
    EXPECT_FALSE(state.OwnHardwareAddressLearned());
    EXPECT_EQ(state.OwnHardwareAddress(), HardwareAddress{});
    state.LearnOwnHardwareAddress(kOther.data());
    state.LearnOwnHardwareAddress(kAdapter.data());
    EXPECT_EQ(state.OwnHardwareAddress(), kOther);
}

TEST(DecoderState, the_gateway_address_is_all_ones_until_learned_once) {
    DecoderState state;
    EXPECT_FALSE(state.GatewayHardwareAddressLearned());
    EXPECT_EQ(state.GatewayHardwareAddress(), (HardwareAddress{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    state.LearnGatewayHardwareAddress(kOther.data());
    state.LearnGatewayHardwareAddress(kAdapter.data());
    EXPECT_TRUE(state.GatewayHardwareAddressLearned());
    EXPECT_EQ(state.GatewayHardwareAddress(), kOther);

    state.Reset();
    EXPECT_FALSE(state.GatewayHardwareAddressLearned());
    EXPECT_FALSE(state.OwnHardwareAddressLearned());
    EXPECT_TRUE(state.RuleTimeTick(kMidnight));
}

TEST(CounterToMicroseconds, converts_38_bits_of_ticks) {
    // The counter runs at 10 MHz: ten ticks per microsecond.
    EXPECT_EQ(CounterToMicroseconds(0, 0), 0);
    EXPECT_EQ(CounterToMicroseconds(10, 0), 1);
    EXPECT_EQ(CounterToMicroseconds(19, 0), 1);
    EXPECT_EQ(CounterToMicroseconds(10'000'000, 0), 1'000'000);
    EXPECT_EQ(CounterToMicroseconds(0, 1), 429'496'729);         // 2^32 ticks
    EXPECT_EQ(CounterToMicroseconds(10, 0xFFFFFFC0), 1);         // bits above the 38th ignored
    EXPECT_EQ(CounterToMicroseconds(0xFFFFFFFF, 0x3F), 0x7FFFFFFF);  // too long: the largest
}

}  // namespace
}  // namespace engine
