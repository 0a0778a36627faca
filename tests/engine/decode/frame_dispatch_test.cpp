// Which frames reach which parser and recogniser under which settings.

#include "engine/decode/frame_dispatch.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/decode/decoder_fixture.h"

namespace test_frames {
namespace {

const Bytes kData = Text("0123456789");

struct Case {
    std::string name;
    std::function<void(engine::DecoderSettings&, RecordingSeams&)> setup;
    Bytes frame;
    std::vector<std::string> expected;  // the calls of the dispatch, in order
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

void Nothing(engine::DecoderSettings&, RecordingSeams&) {}

Bytes NbpFrame(uint8_t ddp_type, uint8_t function) {
    return EthernetII(kHostMac, kPeerMac, kTypeAppleTalk, Ddp(0xFD, 2, ddp_type, Bytes{uint8_t(function << 4 | 1), 7, 8}));
}

Bytes IpxFrame(uint16_t src_socket, uint16_t dst_socket) {
    return EthernetII(kHostMac, kPeerMac, kTypeIpx,
                      Ipx(4, {1, kHostMac, dst_socket}, {1, kPeerMac, src_socket}, kData));
}

Bytes IcmpFrame(uint32_t dst) {
    return EthernetII(kEngineMac, kRouterMac, kTypeIp, Ipv4(kSite, dst, 1, Icmp(11, 0, kData)));
}

std::vector<Case> Cases() {
    const Bytes dns = UdpFrame(kHostMac, kRouterMac, kSite, kHost, 53, 1050, kData);
    const Bytes dhcp = UdpFrame(kHostMac, kPeerMac, kPeer, kHost, 67, 68, kData);
    const Bytes nbns = UdpFrame(kHostMac, kPeerMac, kPeer, kHost, 137, 137, kData);
    return {
        {"dns_over_udp", Nothing, dns, {"TrackSession", "ParseDnsReply(10)"}},
        {"dns_over_tcp", Nothing, TcpFrame(kHostMac, kRouterMac, kSite, kHost, 53, 1050, kAck, kData),
         {"TrackSession", "ParseDnsReply(10)"}},
        {"dhcp", Nothing, dhcp, {"TrackSession", "ParseDhcp(10)"}},
        {"dhcp_client_port", Nothing, UdpFrame(kBroadcastMac, kHostMac, kHost, Ip(255, 255, 255, 255), 68, 67, kData),
         {"TrackSession", "ParseDhcp(10)"}},
        {"dhcp_off", [](auto& s, auto&) { s.dhcp = false; }, dhcp, {"TrackSession"}},
        {"node_status", Nothing, nbns, {"TrackSession", "ParseNodeStatusReply(192.168.1.60,10)"}},
        {"node_status_machine_off", [](auto& s, auto&) { s.netbios_machine = false; }, nbns, {"TrackSession"}},
        {"node_status_user_off", [](auto& s, auto&) { s.netbios_user = false; }, nbns, {"TrackSession"}},
        {"news", Nothing, TcpFrame(kHostMac, kRouterMac, kSite, kHost, 119, 1050, kAck, kData),
         {"TrackSession", "RecogniseNewsReply"}},
        {"socks", Nothing, TcpFrame(kRouterMac, kHostMac, kHost, kSite, 1050, 1080, kAck, kData),
         {"TrackSession", "TrackSocks"}},
        {"other_tcp", Nothing, TcpFrame(kRouterMac, kHostMac, kHost, kSite, 1050, 80, kAck, kData),
         {"TrackSession"}},
        {"block_only_tracks_no_session", [](auto& s, auto&) { s.block_only_mode = true; }, dns,
         {"ParseDnsReply(10)"}},
        {"sap", Nothing, IpxFrame(0x452, 0x452), {"ParseSapReply(20,10)"}},
        {"sap_request_to_the_service_socket", Nothing, IpxFrame(0x4003, 0x452), {"ParseSapReply(20,10)"}},
        {"sap_off", [](auto& s, auto&) { s.sap = false; }, IpxFrame(0x452, 0x452), {}},
        {"other_ipx", Nothing, IpxFrame(0x4003, 0x451), {}},
        {"icmp_to_the_engine", [](auto&, auto& r) { r.network_map_enabled = true; }, IcmpFrame(kEngine),
         {"RouteTraceReply(38,777)"}},
        {"icmp_map_off", Nothing, IcmpFrame(kEngine), {}},
        {"icmp_to_another_node", [](auto&, auto& r) { r.network_map_enabled = true; }, IcmpFrame(kHost), {}},
        {"nbp_lookup_reply", Nothing, NbpFrame(2, 3), {"ParseNbpReply(20,3)"}},
        {"nbp_lookup", Nothing, NbpFrame(2, 2), {}},
        {"other_ddp", Nothing, NbpFrame(4, 3), {}},
        {"nbp_names_off", [](auto& s, auto&) { s.appletalk_names = false; }, NbpFrame(2, 3), {}},
    };
}

class FrameDispatch : public DecoderTest, public ::testing::WithParamInterface<Case> {};

TEST_P(FrameDispatch, reaches_the_parsers_its_kind_service_and_settings_name) {
    const Case& c = GetParam();
    c.setup(context_.settings, seams_);
    Decode(c.frame, 0, 777);
    std::vector<std::string> dispatched;
    for (const std::string& call : seams_.calls) {
        if (call.rfind("Parse", 0) == 0 || call.rfind("Track", 0) == 0 || call.rfind("RouteTrace", 0) == 0 ||
            call == "RecogniseNewsReply")
            dispatched.push_back(call);
    }
    EXPECT_EQ(dispatched, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, FrameDispatch, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

class StreamTyping : public DecoderTest {};

TEST_F(StreamTyping, udp_between_the_addresses_of_a_stream_takes_its_type) {
    const Bytes media = UdpFrame(kHostMac, kRouterMac, kSite, kHost, 6970, 7000, kData);
    {
        // The recognisers registered a stream for the two addresses (first end first).
        const uint32_t first = kSite, second = kHost;  // 34 < 50 in memory form
        engine::StreamTable::Locked streams(streams_);
        const int32_t slot = streams.FindOrInsert({first, second});
        streams.entry(slot).type = 10;
        streams.entry(slot).stream_kind = 3;
        streams.entry(slot).active = 0;  // a stream torn down still types its frames
    }
    Decode(media);
    const engine::ConnectionEntry* e = Entry(kRouterMac, kSite, kHostMac, kHost, engine::frame_kind::kUdp, 6970, 7000);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, 10);
    EXPECT_EQ(e->subtype, 3);
}

}  // namespace
}  // namespace test_frames
