// Two analysis threads decode into one connection table at once, the frames of the same
// conversations split between them: no frame's bytes are lost or counted twice.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/decode/decode_packet.h"
#include "engine/tables/connection_table.h"
#include "engine/tables/stream_table.h"
#include "tests/engine/decode/frames/frame_builder.h"
#include "tests/engine/decode/scripted_buffer.h"

namespace test_frames {
namespace {

constexpr int kConversations = 200;
constexpr int kRounds = 20;

TEST(DecodePacketRace, frames_of_shared_conversations_are_each_counted_once) {
    // The real rules (an empty table) resolve every new entry on both threads.
    engine::ConnectionTable table;
    engine::StreamTable streams;
    ASSERT_TRUE(table.Init(4 * kConversations));
    ASSERT_TRUE(streams.Init(64));
    engine::DecoderState state;

    ScriptedBuffer buffers[2];
    int64_t expected = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (int c = 0; c < kConversations; ++c) {
            const Mac host_mac = {0x02, 0, 0, 0, uint8_t(c >> 8), uint8_t(c)};
            const uint32_t host = Ip(192, 168, uint8_t(c / 200), uint8_t(c % 200 + 20));
            const uint32_t site = Ip(93, 184, 216, uint8_t(c % 250));
            const Bytes out = TcpFrame(MacOf(1), host_mac, host, site, uint16_t(2000 + c), 80, kAck, Text("request"));
            const Bytes in = TcpFrame(host_mac, MacOf(1), site, host, 80, uint16_t(2000 + c), kAck, Text("reply!"));
            // Each thread gets frames of every conversation, in both directions.
            buffers[round % 2].Add(out);
            buffers[(round + 1) % 2].Add(in);
            expected += int64_t(out.size() + in.size());
        }
    }

    std::atomic<int> ready{0};
    auto run = [&](int t) {
        engine::DecoderContext context;
        context.state = &state;
        context.connections = &table;
        context.streams = &streams;
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        while (!buffers[t].empty()) engine::DecodePacket(context, buffers[t]);
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();

    int64_t counted = 0;
    int entries = 0;
    {
        engine::ConnectionTable::Locked t(table);
        for (int32_t slot = 0; slot < t.capacity(); ++slot) {
            const engine::ConnectionEntry& e = t.entry(slot);
            if (e.kind == 0) continue;
            ++entries;
            counted += int64_t(e.volume1) + e.volume2;
        }
    }
    EXPECT_EQ(entries, kConversations);
    EXPECT_EQ(counted, expected);
}

}  // namespace
}  // namespace test_frames
