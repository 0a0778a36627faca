#include "tests/engine/recognisers/recogniser_fixture.h"

#include <cstring>

#include "engine/core/connection_tables_seam.h"
#include "engine/decode/frame_headers.h"
#include "engine/decode/frame_key.h"

namespace test_recognisers {

using namespace test_frames;

namespace {
const Mac kClientMac = MacOf(0x10);
const Mac kServerMac = MacOf(0x01);
constexpr uint16_t kClientPort = 40000;
}  // namespace

RecogniserTest::RecogniserTest() {
    table_.Init(32);
    engine::Tables().streams().Init(0);
    engine::Tables().streams().Init(16);
}

RecogniserTest::~RecogniserTest() { engine::Tables().streams().Init(0); }

engine::FrameFacts& RecogniserTest::Tcp(uint16_t server_port, uint8_t flags,
                                        std::string_view payload, bool to_server) {
    const Bytes text = Text(payload);
    return Prepare(to_server ? TcpFrame(kServerMac, kClientMac, kClient, kServer, kClientPort,
                                        server_port, flags, text)
                             : TcpFrame(kClientMac, kServerMac, kServer, kClient, server_port,
                                        kClientPort, flags, text));
}

engine::FrameFacts& RecogniserTest::Udp(uint16_t server_port, std::string_view payload,
                                        bool to_server) {
    const Bytes text = Text(payload);
    return Prepare(to_server ? UdpFrame(kServerMac, kClientMac, kClient, kServer, kClientPort,
                                        server_port, text)
                             : UdpFrame(kClientMac, kServerMac, kServer, kClient, server_port,
                                        kClientPort, text));
}

engine::FrameFacts& RecogniserTest::Prepare(Bytes frame) {
    // A capture record: its 12-byte header (timestamp, lengths) then the frame and a terminator.
    Bytes record(12 + frame.size() + 1, 0);
    const auto record_length = static_cast<uint16_t>(record.size());
    const auto frame_length = static_cast<uint16_t>(frame.size());
    std::memcpy(record.data() + 8, &record_length, 2);
    std::memcpy(record.data() + 10, &frame_length, 2);
    std::memcpy(record.data() + 12, frame.data(), frame.size());
    frames_.push_back(std::move(record));
    Bytes& kept = frames_.back();
    auto facts = std::make_unique<engine::FrameFacts>(capture::CaptureRecord(kept));
    facts->table = &table_;
    std::span<uint8_t> captured(kept.data() + 12, frame.size());
    EXPECT_TRUE(engine::ParseFrameHeaders(captured, engine::FrameSettings{}, facts->frame));
    uint32_t source, destination;
    std::memcpy(&source, facts->frame.src_net, 4);
    std::memcpy(&destination, facts->frame.dst_net, 4);
    facts->src_local = source == kClient;  // the client is the local end
    facts->dst_local = destination == kClient;
    engine::StartKey(*facts);
    facts->app_type = facts->frame.kind;
    facts->swapped = engine::NormalizeKey(facts->key);
    {
        engine::ConnectionTable::Locked t(table_);
        const bool syn_only = (facts->frame.tcp_flags() & (kSyn | kAck)) == kSyn;
        facts->slot = t.FindOrInsert(facts->key, syn_only).slot;
    }
    facts_.push_back(std::move(facts));
    return *facts_.back();
}

engine::ConnectionEntry& RecogniserTest::Entry() {
    engine::ConnectionTable::Locked t(table_);
    return t.entry(facts_.back()->slot);
}

int RecogniserTest::SlotsWithKey() {
    engine::ConnectionTable::Locked t(table_);
    int count = 0;
    for (int32_t s = 0; s < t.capacity(); ++s) {
        if (engine::ConnectionTableTraits::Matches(t.entry(s), facts_.back()->key)) ++count;
    }
    return count;
}

}  // namespace test_recognisers
