// The connection entry's counters that the sessions keep: payload, header and retransmitted
// bytes, and the packets and retransmitted packets of each end, as the statistics record stores
// them.

#include <gtest/gtest.h>

#include "engine/storage/stats_record_builder.h"
#include "tests/engine/accesslog/session_fixture.h"

namespace test_sessions {
namespace {

using namespace test_frames;

constexpr uint8_t kData = kAck | kPsh;

class ConnectionCounters : public SessionTest {};

TEST_F(ConnectionCounters, a_retransmitted_segment_is_counted_apart_from_the_payload) {
    const std::string request(50, 'q');
    const std::string reply(200, 'r');
    uint32_t headers = 0;
    // Every frame's bytes outside its TCP payload.
    auto sent = [&](uint16_t length, size_t payload) {
        headers += length - static_cast<uint32_t>(payload);
    };
    sent(ToServer(7001, kSyn, "", 100), 0);
    sent(ToClient(7001, kSyn | kAck, "", 900), 0);
    sent(ToServer(7001, kAck, "", 101), 0);
    sent(ToServer(7001, kData, request, 101), request.size());
    sent(ToServer(7001, kData, request, 101), request.size());  // the same segment again
    sent(ToClient(7001, kData, reply, 901), reply.size());
    sent(ToServer(7001, kAck, "", 151), 0);
    sent(ToClient(7001, kData, reply.substr(0, 20), 901), 20);  // part of it again
    sent(ToClient(7001, kData, reply, 1101), reply.size());

    const engine::ConnectionEntry* entry =
        Entry(kRouterMac, kSite, kHostMac, kHost, engine::frame_kind::kTcp, 7001);
    ASSERT_NE(entry, nullptr);
    const bool host_is_end1 = entry->address1 == kHost;
    EXPECT_EQ(entry->data_bytes, 50u + 200 + 200);
    EXPECT_EQ(entry->error_bytes, 50u + 20);
    EXPECT_EQ(entry->overhead_bytes, headers);
    EXPECT_EQ(host_is_end1 ? entry->frames1 : entry->frames2, 4u);
    EXPECT_EQ(host_is_end1 ? entry->error_frames1 : entry->error_frames2, 1u);
    EXPECT_EQ(host_is_end1 ? entry->frames2 : entry->frames1, 3u);
    EXPECT_EQ(host_is_end1 ? entry->error_frames2 : entry->error_frames1, 1u);

    const records::StatsRecord record = engine::MakeStatsRecord(*entry, 0, 60);
    EXPECT_EQ(record.data_bytes, entry->data_bytes);
    EXPECT_EQ(record.overhead_bytes, headers);
    EXPECT_EQ(record.error_bytes, 70u);
    EXPECT_EQ(record.frames1 + record.frames2, 7u);
    EXPECT_EQ(record.error_frames1, entry->error_frames1);
    EXPECT_EQ(record.error_frames2, entry->error_frames2);
}

TEST_F(ConnectionCounters, udp_frames_of_a_session_count_as_packets_only) {
    const std::string request = "GET /live HTTP/1.0\r\n\r\n";
    ToServer(7002, kData, request, 101);
    UdpToServer(7002, "12345678");
    UdpToServer(7002, "12345678");  // the same datagram again is no retransmission
    const engine::ConnectionEntry* udp =
        Entry(kRouterMac, kSite, kHostMac, kHost, engine::frame_kind::kUdp, 7002);
    ASSERT_NE(udp, nullptr);
    EXPECT_EQ(udp->data_bytes, 16u);
    EXPECT_EQ(udp->error_bytes, 0u);
    EXPECT_EQ(udp->frames1 + udp->frames2, 2u);

    UdpToServer(7003, "no session");
    const engine::ConnectionEntry* lone =
        Entry(kRouterMac, kSite, kHostMac, kHost, engine::frame_kind::kUdp, 7003);
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(lone->frames1 + lone->frames2, 0u) << "without a session nothing is counted";
}

}  // namespace
}  // namespace test_sessions
