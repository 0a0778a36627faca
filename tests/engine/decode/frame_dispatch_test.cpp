// Which frames reach which parser and recogniser under which settings. The name parsers and the
// recognisers are the real ones: a frame that reaches one names what its message holds, or marks
// its entry as the recogniser does. Whether a frame reaches the session tracking is shown with the
// sessions themselves (tests/engine/accesslog/url_sessions_test.cpp). The answers to the route
// tracer's probes are followed to the tracer in tests/engine/netmap/route_probe_device_test.cpp.

#include "engine/decode/frame_dispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "tests/engine/decode/decoder_fixture.h"

namespace test_frames {
namespace {

const Bytes kData = Text("0123456789");
// A news server's reply to a GROUP command.
const Bytes kGroupSelected = Text("211 3 1 3 comp.lang.c group selected\r\n");
// A SOCKS 4 connect request for port 25 of 10.0.0.9, from user "u".
const Bytes kSocksConnect = {4, 1, 0, 25, 10, 0, 0, 9, 'u', 0};

// The name messages below are the smallest each parser names something from, so a case shows
// both that the frame reached its parser and that the parser read the payload the decoder gave.

// A DHCP request from 192.168.1.23 with host name "PC23".
Bytes DhcpRequest() {
    Bytes m(240, 0);
    m[0] = 1;
    m[1] = 1;
    m[2] = 6;
    m[16] = 192, m[17] = 168, m[18] = 1, m[19] = 23;
    m[28] = 0x02, m[33] = 0x23;
    m[236] = 0x63, m[237] = 0x82, m[238] = 0x53, m[239] = 0x63;
    const uint8_t options[] = {53, 1, 3, 12, 4, 'P', 'C', '2', '3', 255};
    m.insert(m.end(), std::begin(options), std::end(options));
    return m;
}

// A node-status reply of workstation PC17 with user ALICE logged on.
Bytes NodeStatusReply() {
    Bytes m = {0x00, 0x07, 0x84, 0x00, 0, 0, 0, 1, 0, 0, 0, 0, 0x20, 'C', 'K'};
    m.insert(m.end(), 30, 'A');
    const struct {
        const char* name;
        uint8_t suffix;
    } names[] = {{"PC17", 0x00}, {"PC17", 0x03}, {"ALICE", 0x03}};
    const size_t rdlength = 1 + std::size(names) * 18 + 46;
    const uint8_t fixed[] = {0, 0x00, 0x21, 0x00, 0x01, 0, 0, 0, 0, uint8_t(rdlength >> 8), uint8_t(rdlength),
                             uint8_t(std::size(names))};
    m.insert(m.end(), std::begin(fixed), std::end(fixed));
    for (const auto& n : names) {
        std::string padded = n.name;
        padded.resize(15, ' ');
        m.insert(m.end(), padded.begin(), padded.end());
        m.push_back(n.suffix);
        m.push_back(0x04);  // registered, unique
        m.push_back(0x00);
    }
    const uint8_t unit[] = {0x00, 0x0c, 0x29, 0x3a, 0x4b, 0x5c};
    m.insert(m.end(), std::begin(unit), std::end(unit));
    m.resize(m.size() + 40, 0);
    return m;
}

// A service advertisement (general response) of file server FS1.
Bytes SapResponse() {
    Bytes p = {0, 2};
    Bytes entry(64, 0);
    entry[1] = 4;  // file server
    entry[2] = 'F', entry[3] = 'S', entry[4] = '1';
    const uint8_t tail[] = {0x00, 0x00, 0xbe, 1, 0, 0, 0, 0, 0, 1, 0x04, 0x51, 0, 1};
    std::copy(std::begin(tail), std::end(tail), entry.begin() + 50);
    p.insert(p.end(), entry.begin(), entry.end());
    return p;
}

// A name-binding packet of `function` with one tuple: workstation "Mac 7".
Bytes Nbp(uint8_t function) {
    Bytes p = {uint8_t(function << 4 | 1), 13, 0xff, 0x59, 0x2b, 0xfe, 0x00};
    for (const std::string text : {"Mac 7", "Workstation", "*"}) {
        p.push_back(uint8_t(text.size()));
        p.insert(p.end(), text.begin(), text.end());
    }
    return p;
}

struct Case {
    std::string name;
    std::function<void(engine::DecoderSettings&, RecordingSeams&)> setup;
    Bytes frame;
    // What the news and SOCKS recognisers marked in the frame's entry, then what the name
    // parsers stored.
    std::vector<std::string> expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

void Nothing(engine::DecoderSettings&, RecordingSeams&) {}

Bytes NbpFrame(uint8_t ddp_type, uint8_t function) {
    return EthernetII(kHostMac, kPeerMac, kTypeAppleTalk, Ddp(0xFD, 2, ddp_type, Nbp(function)));
}

Bytes IpxFrame(uint16_t src_socket, uint16_t dst_socket) {
    return EthernetII(kHostMac, kPeerMac, kTypeIpx,
                      Ipx(4, {1, kHostMac, dst_socket}, {1, kPeerMac, src_socket}, SapResponse()));
}

const char* const kSiteNamed = "site 93.184.216.34 www.example.com";
const char* const kPc23Named = "node PC23";
const char* const kPc17Named = "node PC17 ALICE";
const char* const kFs1Named = "server FS1";
const char* const kMacNamed = "node Mac 7";

std::vector<Case> Cases() {
    const Bytes dns = UdpFrame(kHostMac, kRouterMac, kSite, kHost, 53, 1050, DnsReply(kSite));
    const Bytes dhcp = UdpFrame(kHostMac, kPeerMac, kPeer, kHost, 67, 68, DhcpRequest());
    const Bytes nbns = UdpFrame(kHostMac, kPeerMac, kPeer, kHost, 137, 137, NodeStatusReply());
    return {
        {"dns_over_udp", Nothing, dns, {kSiteNamed}},
        {"dns_over_tcp", Nothing, TcpFrame(kHostMac, kRouterMac, kSite, kHost, 53, 1050, kAck, DnsReply(kSite)),
         {kSiteNamed}},
        {"dhcp", Nothing, dhcp, {kPc23Named}},
        {"dhcp_client_port", Nothing,
         UdpFrame(kBroadcastMac, kHostMac, kHost, Ip(255, 255, 255, 255), 68, 67, DhcpRequest()),
         {kPc23Named}},
        {"dhcp_off", [](auto& s, auto&) { s.dhcp = false; }, dhcp, {}},
        {"node_status", Nothing, nbns, {kPc17Named}},
        {"node_status_machine_off", [](auto& s, auto&) { s.netbios_machine = false; }, nbns, {}},
        {"node_status_user_off", [](auto& s, auto&) { s.netbios_user = false; }, nbns, {}},
        {"news", Nothing, TcpFrame(kHostMac, kRouterMac, kSite, kHost, 119, 1050, kAck, kGroupSelected),
         {"group comp.lang.c"}},
        {"group_reply_on_another_port", Nothing,
         TcpFrame(kHostMac, kRouterMac, kSite, kHost, 80, 1050, kAck, kGroupSelected), {}},
        // The request rides on the connection's SYN: the tracker starts with a SYN.
        {"socks", Nothing, TcpFrame(kRouterMac, kHostMac, kHost, kSite, 1050, 1080, kSyn, kSocksConnect),
         {"socks to port 25"}},
        {"socks_request_on_another_port", Nothing,
         TcpFrame(kRouterMac, kHostMac, kHost, kSite, 1050, 1081, kSyn, kSocksConnect), {}},
        {"other_tcp", Nothing, TcpFrame(kRouterMac, kHostMac, kHost, kSite, 1050, 80, kAck, DnsReply(kSite)), {}},
        {"block_only", [](auto& s, auto&) { s.block_only_mode = true; }, dns, {kSiteNamed}},
        {"sap", Nothing, IpxFrame(0x452, 0x452), {kFs1Named}},
        {"sap_request_to_the_service_socket", Nothing, IpxFrame(0x4003, 0x452), {kFs1Named}},
        {"sap_off", [](auto& s, auto&) { s.sap = false; }, IpxFrame(0x452, 0x452), {}},
        {"other_ipx", Nothing, IpxFrame(0x4003, 0x451), {}},
        {"nbp_lookup_reply", Nothing, NbpFrame(2, 3), {kMacNamed}},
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
    namespace cf = engine::connection_flags;
    for (const engine::ConnectionEntry& e : Entries()) {
        if (e.flags & cf::kNewsGroupName) dispatched.push_back("group " + std::string(e.name));
        if (((e.flags & cf::kSocksStateMask) >> cf::kSocksStateShift) == 3)
            dispatched.push_back("socks to port " + std::to_string(e.subtype));
    }
    for (const auto& [address, name] : names_.sites()) {
        dispatched.push_back("site " + std::to_string(address & 0xFF) + "." + std::to_string(address >> 8 & 0xFF) +
                             "." + std::to_string(address >> 16 & 0xFF) + "." + std::to_string(address >> 24) +
                             " " + name);
    }
    for (const auto& node : names_.nodes())
        dispatched.push_back("node " + node.machine + (node.user.empty() ? "" : " " + node.user));
    for (const auto& server : names_.servers()) dispatched.push_back("server " + server.name);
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
