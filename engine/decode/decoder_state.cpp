#include "engine/decode/decoder_state.h"

#include <algorithm>

namespace engine {

namespace {

constexpr uint32_t kMinute = 60;
constexpr uint32_t kQuarterHour = 900;

}  // namespace

bool DecoderState::TakeNewMinute(uint32_t now) {
    uint32_t mark = minute_mark_.load(std::memory_order_relaxed);
    if (mark == 0) {
        // The first call only starts the mark, so that the first message comes at the next minute.
        if (minute_mark_.compare_exchange_strong(mark, now, std::memory_order_relaxed)) return false;
    }
    const uint32_t minute = now - now % kMinute;
    while (minute > mark) {
        if (minute_mark_.compare_exchange_weak(mark, minute, std::memory_order_relaxed)) return true;
    }
    return false;
}

bool DecoderState::RuleTimeTick(uint32_t now) {
    uint32_t mark = quarter_mark_.load(std::memory_order_relaxed);
    while (now >= mark && now - mark >= kQuarterHour) {
        if (quarter_mark_.compare_exchange_weak(mark, now - now % kQuarterHour,
                                                std::memory_order_relaxed))
            return true;
    }
    return false;
}

void DecoderState::SetAdapterHardwareAddress(const HardwareAddress& address) {
    std::lock_guard guard(lock_);
    own_ = address;
    own_fixed_.store(true, std::memory_order_release);
}

void DecoderState::LearnOwnHardwareAddress(const uint8_t* address) {
    std::lock_guard guard(lock_);
    if (own_fixed_.load(std::memory_order_relaxed)) return;
    std::copy_n(address, own_.size(), own_.begin());
    own_fixed_.store(true, std::memory_order_release);
}

HardwareAddress DecoderState::OwnHardwareAddress() const {
    std::lock_guard guard(lock_);
    return own_;
}

void DecoderState::LearnGatewayHardwareAddress(const uint8_t* address) {
    std::lock_guard guard(lock_);
    if (gateway_fixed_.load(std::memory_order_relaxed)) return;
    std::copy_n(address, gateway_.size(), gateway_.begin());
    gateway_fixed_.store(true, std::memory_order_release);
}

HardwareAddress DecoderState::GatewayHardwareAddress() const {
    std::lock_guard guard(lock_);
    return gateway_;
}

void DecoderState::Reset() {
    std::lock_guard guard(lock_);
    minute_mark_.store(0);
    quarter_mark_.store(0);
    own_fixed_.store(false);
    own_ = {};
    gateway_fixed_.store(false);
    gateway_.fill(0xFF);
}

DecoderState& SharedDecoderState() {
    static DecoderState state;
    return state;
}

bool RuleTimeTick(uint32_t now) { return SharedDecoderState().RuleTimeTick(now); }

}  // namespace engine
