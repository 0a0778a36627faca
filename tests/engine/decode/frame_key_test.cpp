// The connection key of a frame: its ends, its service value and its direction.

#include "engine/decode/frame_key.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/decode/frame_headers.h"
#include "tests/engine/decode/frames/frame_builder.h"

namespace engine {
namespace {

using namespace test_frames;

const Mac kA = MacOf(0x0A);
const Mac kB = MacOf(0x0B);
const Mac kNodeA = MacOf(0x1A);
const Mac kNodeB = MacOf(0x1B);
const Mac kNetworkNode{0, 0, 0, 0, 0, 1};
const Mac kZeroNode{};

// The key of a frame as the decoder starts it, before NormalizeKey.
struct Started {
    ConnectionKey key;
    bool toward_server;
};

Started Start(Bytes frame, bool src_local = true, bool dst_local = false) {
    capture::CaptureRecord record({});
    FrameFacts facts(record);
    EXPECT_TRUE(ParseFrameHeaders(frame, {}, facts.frame));
    facts.src_local = src_local;
    facts.dst_local = dst_local;
    StartKey(facts);
    EXPECT_EQ(facts.service_value, facts.key.service_port);
    return {facts.key, facts.toward_server};
}

std::vector<uint8_t> Hw(const uint8_t* bytes) { return {bytes, bytes + 6}; }
std::vector<uint8_t> Hw(const Mac& mac) { return {mac.begin(), mac.end()}; }

TEST(FrameKey, tcp_takes_both_addresses_and_the_service_port) {
    const Started s = Start(TcpFrame(kB, kA, Ip(192, 168, 1, 5), Ip(10, 0, 0, 1), 3000, 4000, kAck));
    EXPECT_EQ(Hw(s.key.hw_address1), Hw(kA));
    EXPECT_EQ(Hw(s.key.hw_address2), Hw(kB));
    EXPECT_EQ(s.key.address1, Ip(192, 168, 1, 5));
    EXPECT_EQ(s.key.address2, Ip(10, 0, 0, 1));
    EXPECT_EQ(s.key.kind, frame_kind::kTcp);
    EXPECT_EQ(s.key.service_port, 4000);  // local to remote: the destination
    EXPECT_EQ(s.key.client_port, 3000);
    EXPECT_TRUE(s.toward_server);
    const Started back = Start(TcpFrame(kA, kB, Ip(10, 0, 0, 1), Ip(192, 168, 1, 5), 4000, 3000, kAck), false, true);
    EXPECT_EQ(back.key.service_port, 4000);
    EXPECT_FALSE(back.toward_server);
}

TEST(FrameKey, icmp_takes_its_type_and_other_protocols_their_number) {
    const Started icmp = Start(EthernetII(kB, kA, kTypeIp, Ipv4(1, 2, 1, Icmp(11, 0))));
    EXPECT_EQ(icmp.key.kind, frame_kind::kIcmp);
    EXPECT_EQ(icmp.key.service_port, 11);
    const Started gre = Start(EthernetII(kB, kA, kTypeIp, Ipv4(1, 2, 47, Text("data"))));
    EXPECT_EQ(gre.key.kind, frame_kind::kOtherIp);
    EXPECT_EQ(gre.key.service_port, 47);
    EXPECT_EQ(gre.key.client_port, 0);
}

TEST(FrameKey, ipx_ends_by_their_nodes) {
    struct Case {
        Mac node;
        std::vector<uint8_t> hw;  // what the key holds for the end
        uint32_t address;
    };
    // The network number 0x0A0B0C0D in the frame's byte order.
    const uint32_t network_memory_form = Ip(0x0A, 0x0B, 0x0C, 0x0D);
    const Case cases[] = {
        {kNetworkNode, Hw(kA), network_memory_form},  // a whole network: named by its number
        {kNodeA, Hw(kNodeA), 0},                      // a station: its node is its address
        {kZeroNode, Hw(kA), 0},                       // no node: the frame's address stays
    };
    for (const Case& c : cases) {
        const Bytes frame = EthernetII(kB, kA, kTypeIpx,
                                       Ipx(4, {0x01020304, kNodeB, 0x0451}, {0x0A0B0C0D, c.node, 0x4003}, {}));
        const Started s = Start(frame);
        EXPECT_EQ(Hw(s.key.hw_address1), c.hw);
        EXPECT_EQ(s.key.address1, c.address);
        EXPECT_EQ(Hw(s.key.hw_address2), Hw(kNodeB));
        EXPECT_EQ(s.key.address2, 0u);
        EXPECT_EQ(s.key.kind, frame_kind::kIpx);
        EXPECT_EQ(s.key.service_port, 0x0451);
        EXPECT_EQ(s.key.client_port, 0x4003);
        EXPECT_TRUE(s.toward_server);
    }
}

TEST(FrameKey, appletalk_has_no_addresses_and_service_0) {
    const Started s = Start(EthernetII(kB, kA, kTypeAppleTalk, Ddp(2, 0xFE, 2, Text("nbp"))));
    EXPECT_EQ(s.key.kind, frame_kind::kAppleTalk);
    EXPECT_EQ(s.key.address1, 0u);
    EXPECT_EQ(s.key.address2, 0u);
    EXPECT_EQ(s.key.service_port, 0);
    EXPECT_EQ(Hw(s.key.hw_address1), Hw(kA));
}

}  // namespace
}  // namespace engine
