#include "tests/engine/decode/decoder_fixture.h"

#include "engine/core/engine_run.h"
#include "engine/core/engine_state.h"
#include "engine/core/time_now.h"
#include "engine/net/local_addresses.h"
#include "engine/net/subnet_table.h"

namespace test_frames {

DecoderTest::DecoderTest() {
    clock_ = std::make_shared<platform::runtime::FakeClock>();
    scoped_clock_ = std::make_unique<platform::runtime::ScopedClock>(clock_);
    engine::ForgetTimeNow();
    EXPECT_TRUE(table_.Init(64));
    EXPECT_TRUE(streams_.Init(64));
    context_.state = &state_;
    context_.connections = &table_;
    context_.streams = &streams_;
    const Subnet subnet{Ip(192, 168, 1, 0), Ip(255, 255, 255, 0), 0};
    engine::LocalSubnets().Set(&subnet, 1);
    engine::SetLocalAddress(kEngine);
    queue_ = platform::runtime::MessageQueue::CreateForCurrentThread();
    engine::Run().resolving_thread = platform::runtime::CurrentThreadId();
}

DecoderTest::~DecoderTest() {
    engine::Run().resolving_thread = 0;
    engine::LocalSubnets().Clear();
    engine::ResetLocalAddresses();
    engine::ForgetTimeNow();
}

void DecoderTest::Decode(const Bytes& frame, uint16_t frame_length, uint64_t timestamp) {
    buffer_.Add(frame, frame_length, timestamp);
    engine::DecodePacket(context_, buffer_);
}

void DecoderTest::DecodeIdle() {
    buffer_.AddIdle();
    engine::DecodePacket(context_, buffer_);
}

void DecoderTest::AdvanceSeconds(int64_t seconds) {
    clock_->Advance(seconds * platform::runtime::kTicksPerSecond);
}

int DecoderTest::TakeMinuteMessages() {
    int count = 0;
    platform::runtime::Message message;
    while (queue_->TryGet(message)) {
        EXPECT_EQ(message.id, engine::kMinuteMessage);
        ++count;
    }
    return count;
}

const engine::ConnectionEntry* DecoderTest::Entry(const Mac& mac1, uint32_t ip1, const Mac& mac2, uint32_t ip2,
                                                  uint16_t kind, uint16_t service, uint16_t client) {
    engine::ConnectionKey key{};
    std::copy(mac1.begin(), mac1.end(), key.hw_address1);
    std::copy(mac2.begin(), mac2.end(), key.hw_address2);
    key.address1 = ip1;
    key.address2 = ip2;
    key.kind = kind;
    key.service_port = service;
    key.client_port = client;
    engine::NormalizeKey(key);
    engine::ConnectionTable::Locked table(table_);
    const int32_t slot = table.Find(key);
    return slot < 0 ? nullptr : &table.entry(slot);
}

std::vector<engine::ConnectionEntry> DecoderTest::Entries() {
    std::vector<engine::ConnectionEntry> entries;
    engine::ConnectionTable::Locked table(table_);
    for (int32_t slot = 0; slot < table.capacity(); ++slot) {
        if (table.entry(slot).kind != 0) entries.push_back(table.entry(slot));
    }
    return entries;
}

}  // namespace test_frames
