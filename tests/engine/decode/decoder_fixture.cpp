#include "tests/engine/decode/decoder_fixture.h"

#include <cstdlib>
#include <ctime>
#include <string_view>

#include "engine/core/engine_run.h"
#include "engine/core/engine_state.h"
#include "engine/core/time_now.h"
#include "engine/net/local_addresses.h"
#include "engine/net/subnet_table.h"
#include "engine/rules/rule_calls.h"
#include "engine/rules/rule_masks.h"
#include "engine/rules/rule_table.h"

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

    // The rules' schedules are read in UTC, the fake clock's zone.
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    engine::ResetRules();
    engine::RuleCalls& calls = engine::RuleCallsSeam();
    calls = engine::DefaultRuleCalls();
    calls.SettingsFile = [this] { return rules_dir_.Path() + "/vtldata.ini"; };
    calls.ReportWarning = [](unsigned) {};
    calls.ResolveCategory = [](uint32_t category) { return category; };
    calls.GetCategoryRating = [](uint32_t) { return 0u; };
    calls.FindUserGroup = [](uint32_t) { return 0u; };
    calls.GetIDAddress = [](uint32_t) { return 0u; };
    calls.GetSiteName = [](uint32_t) { return std::string(); };
    calls.GetIDCategory = [](uint32_t) { return 0u; };
    calls.ComplementMachineList = [](const uint32_t*, size_t, uint32_t*, size_t) { return size_t{0}; };
    calls.GetNodeIDCached = [this](uint32_t address, const uint8_t*, engine::PreloadCache*) { return IdOf(address); };
    calls.GetSiteID = [this](std::string_view name, engine::PreloadCache*) {
        const auto it = site_ids_.find(std::string(name));
        return it == site_ids_.end() ? 0x80000100u : it->second;
    };
    calls.GetNewsGroupID = [this](std::string_view name) {
        const auto it = site_ids_.find(std::string(name));
        return it == site_ids_.end() ? 0x80000100u : it->second;
    };
    calls.GetIPXNodeID = [](const uint8_t* mac, uint32_t) { return (1u << 16) | mac[5]; };
    calls.CachedRuleMask = [](uint32_t id) { return engine::GetRuleMaskForID(id); };
    calls.ClearRuleMaskCache = [] {};
}

DecoderTest::~DecoderTest() {
    engine::RuleCallsSeam() = engine::DefaultRuleCalls();
    engine::ResetRules();
    engine::Run().resolving_thread = 0;
    engine::LocalSubnets().Clear();
    engine::ResetLocalAddresses();
    engine::ForgetTimeNow();
}

uint32_t DecoderTest::IdOf(uint32_t address) const {
    const auto it = ids_.find(address);
    if (it != ids_.end()) return it->second;
    const uint32_t last = address >> 24;  // the memory form's last byte
    if ((address & 0x00FFFFFF) == (Ip(192, 168, 1, 0) & 0x00FFFFFF)) return (1u << 16) | last;
    return 0x80000000u | last;
}

int DecoderTest::BlockEverywhere(const std::vector<uint32_t>& members, const std::string& message) {
    console::RuleInfo info;
    info.type = console::kRuleAnySite;
    for (auto& day : info.schedule) day.fill(0xFF);
    const int index = engine::Rules().Add(engine::RuleRecord{info, message, {}});
    EXPECT_GE(index, 0);
    if (index >= 0) {
        EXPECT_TRUE(engine::Rules().SetUserList(index, members.data(), static_cast<int>(members.size())));
    }
    engine::SetRulesChanged();
    return index;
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
