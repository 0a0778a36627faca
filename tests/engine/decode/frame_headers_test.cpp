// ParseFrameHeaders over frames of every medium and format, built byte by byte.

#include "engine/decode/frame_headers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/log/debug_trace.h"
#include "tests/engine/decode/frames/frame_builder.h"

namespace engine {
namespace {

using namespace test_frames;

const Mac kA = MacOf(0x0A);
const Mac kB = MacOf(0x0B);
const uint32_t kHost = Ip(192, 168, 1, 10);
const uint32_t kSite = Ip(93, 184, 216, 34);

const Bytes kData = Text("DATA!");

FrameSettings Medium(capture::Medium medium) {
    FrameSettings s;
    s.medium = medium;
    return s;
}
FrameSettings HttpOnly() {
    FrameSettings s;
    s.http_only = true;
    return s;
}
FrameSettings IpxOff() {
    FrameSettings s;
    s.ipx = false;
    return s;
}
FrameSettings AppleTalkOff() {
    FrameSettings s;
    s.appletalk = false;
    return s;
}

Bytes IpTcp(std::span<const uint8_t> payload = kData) {
    return Ipv4(kHost, kSite, 6, Tcp(1050, 80, kAck, payload));
}
Bytes IpUdp() { return Ipv4(kHost, kSite, 17, Udp(1050, 53, kData)); }
Bytes IpxPacket(uint8_t type = 4) {
    return Ipx(type, {0x00000001, kB, 0x0451}, {0x00000002, kA, 0x4003}, kData);
}
Bytes DdpPacket() { return Ddp(0xFD, 0xFE, 2, kData); }

// Where the parser must find each part, as offsets into the frame.
struct Expected {
    uint16_t kind;
    uint8_t protocol;
    bool has_ports;
    uint16_t src_port;
    uint16_t dst_port;
    size_t dst_hw;
    size_t src_hw;
    size_t network;
    std::optional<size_t> src_net;  // none for AppleTalk
    std::optional<size_t> dst_net;
    size_t payload;
};

struct Case {
    std::string name;
    FrameSettings settings;
    Bytes frame;
    std::optional<Expected> expected;  // none: refused
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

size_t At(const Bytes& frame, const uint8_t* p) { return static_cast<size_t>(p - frame.data()); }

class FrameTable : public ::testing::TestWithParam<Case> {};

TEST_P(FrameTable, parses_or_refuses_as_the_medium_and_protocol_say) {
    Case c = GetParam();
    ParsedFrame f;
    const bool ok = ParseFrameHeaders(c.frame, c.settings, f);
    ASSERT_EQ(ok, c.expected.has_value());
    if (!ok) return;
    const Expected& e = *c.expected;
    EXPECT_EQ(f.kind, e.kind);
    EXPECT_EQ(f.protocol, e.protocol);
    EXPECT_EQ(f.has_ports, e.has_ports);
    EXPECT_EQ(f.src_port, e.src_port);
    EXPECT_EQ(f.dst_port, e.dst_port);
    EXPECT_EQ(At(c.frame, f.dst_hw), e.dst_hw);
    EXPECT_EQ(At(c.frame, f.src_hw), e.src_hw);
    EXPECT_EQ(At(c.frame, f.network_header), e.network);
    if (e.src_net) {
        EXPECT_EQ(At(c.frame, f.src_net), *e.src_net);
        EXPECT_EQ(At(c.frame, f.dst_net), *e.dst_net);
    } else {
        EXPECT_EQ(f.src_net, nullptr);
        EXPECT_EQ(f.dst_net, nullptr);
    }
    EXPECT_EQ(At(c.frame, f.payload), e.payload);
    EXPECT_EQ(f.end, c.frame.data() + c.frame.size());
}

// Ethernet II offsets: network header at 14.
Expected TcpAt(size_t net, size_t payload, size_t dst_hw = 0, size_t src_hw = 6) {
    return {frame_kind::kTcp, 6, true, 1050, 80, dst_hw, src_hw, net, net + 12, net + 16, payload};
}
Expected UdpAt(size_t net, size_t dst_hw = 0, size_t src_hw = 6) {
    return {frame_kind::kUdp, 17, true, 1050, 53, dst_hw, src_hw, net, net + 12, net + 16, net + 28};
}
Expected IpxAt(size_t net, uint16_t kind = frame_kind::kIpx) {
    return {kind, 0, true, 0x4003, 0x0451, 0, 6, net, net + 18, net + 6, net + 30};
}
Expected DdpAt(size_t net) {
    return {frame_kind::kAppleTalk, 2, true, 0xFE, 0xFD, 0, 6, net, std::nullopt, std::nullopt, net + 13};
}

const Bytes kNoRouting;

std::vector<Case> Cases() {
    const FrameSettings eth;
    const FrameSettings tr = Medium(capture::Medium::TokenRing);
    const FrameSettings fddi = Medium(capture::Medium::Fddi);
    const Bytes routing{0x06, 0x30, 0x00, 0x11, 0x00, 0x20};  // 6 bytes of routing information
    std::vector<Case> cases = {
        // Ethernet II
        {"ethernet_tcp", eth, EthernetII(kB, kA, kTypeIp, IpTcp()), TcpAt(14, 54)},
        {"ethernet_tcp_with_options",
         eth, EthernetII(kB, kA, kTypeIp, Ipv4(kHost, kSite, 6, Tcp(1050, 80, kAck, kData, 1, 0, 0x60))),
         TcpAt(14, 58)},
        {"ethernet_ip_header_with_options",
         eth, EthernetII(kB, kA, kTypeIp, Ipv4(kHost, kSite, 6, Tcp(1050, 80, kAck, kData), Bytes{1, 1, 1, 0})),
         Expected{frame_kind::kTcp, 6, true, 1050, 80, 0, 6, 14, 26, 30, 58}},
        {"tcp_without_data_offset_has_no_ports",
         eth, EthernetII(kB, kA, kTypeIp, Ipv4(kHost, kSite, 6, Tcp(1050, 80, kAck, kData, 1, 0, 0x0F))),
         Expected{frame_kind::kTcp, 6, false, 0, 0, 0, 6, 14, 26, 30, 34}},
        {"tcp_rst_is_refused", eth,
         EthernetII(kB, kA, kTypeIp, Ipv4(kHost, kSite, 6, Tcp(1050, 80, kRst | kAck, kData))), std::nullopt},
        {"ethernet_udp", eth, EthernetII(kB, kA, kTypeIp, IpUdp()), UdpAt(14)},
        {"ethernet_icmp", eth, EthernetII(kB, kA, kTypeIp, Ipv4(kHost, kSite, 1, Icmp(0, 0, kData))),
         Expected{frame_kind::kIcmp, 1, false, 0, 0, 0, 6, 14, 26, 30, 34}},
        {"ethernet_other_ip_protocol", eth,
         EthernetII(kB, kA, kTypeIp, Ipv4(kHost, kSite, 47, kData)),
         Expected{frame_kind::kOtherIp, 47, false, 0, 0, 0, 6, 14, 26, 30, 34}},
        {"ethernet_ipx", eth, EthernetII(kB, kA, kTypeIpx, IpxPacket()), IpxAt(14)},
        {"ethernet_spx", eth, EthernetII(kB, kA, kTypeIpx, IpxPacket(5)), IpxAt(14, frame_kind::kSpx)},
        {"ethernet_appletalk", eth, EthernetII(kB, kA, kTypeAppleTalk, DdpPacket()), DdpAt(14)},
        {"ethernet_arp_is_unknown", eth, EthernetII(kB, kA, kTypeArp, Bytes(28, 1)), std::nullopt},
        {"zero_data_is_refused", eth,
         EthernetII(kB, kA, kTypeIp, Join({Bytes(4, 0), IpTcp()})), std::nullopt},
        {"zero_source_mac_is_refused", eth, EthernetII(kB, Mac{}, kTypeIp, IpTcp()), std::nullopt},
        {"zero_destination_mac_is_refused", eth, EthernetII(Mac{}, kA, kTypeIp, IpTcp()), std::nullopt},
        // 802.3: raw IPX, 802.2 and SNAP
        {"raw_ipx", eth, Ethernet8023(kB, kA, IpxPacket()), IpxAt(14)},
        {"llc_ip", eth, Ethernet8023(kB, kA, Join({Llc(0x06), IpUdp()})), UdpAt(17)},
        {"llc_ip_two_byte_control", eth, Ethernet8023(kB, kA, Join({Llc(0x06, true), IpUdp()})), UdpAt(18)},
        {"llc_ip_group_bit_ignored", eth,
         Ethernet8023(kB, kA, Join({Bytes{0x07, 0x06, 0x03}, IpUdp()})), UdpAt(17)},
        {"llc_ipx", eth, Ethernet8023(kB, kA, Join({Llc(0xE0), IpxPacket()})), IpxAt(17)},
        {"llc_unknown_dsap", eth, Ethernet8023(kB, kA, Join({Llc(0x42), Bytes(35, 1)})), std::nullopt},
        {"snap_ip", eth, Ethernet8023(kB, kA, Join({Snap(kTypeIp), IpUdp()})), UdpAt(22)},
        {"snap_ip_two_byte_control", eth, Ethernet8023(kB, kA, Join({Snap(kTypeIp, true), IpUdp()})),
         UdpAt(23)},
        {"snap_ipx", eth, Ethernet8023(kB, kA, Join({Snap(kTypeIpx), IpxPacket()})), IpxAt(22)},
        {"snap_appletalk", eth, Ethernet8023(kB, kA, Join({Snap(kTypeAppleTalk), DdpPacket()})), DdpAt(22)},
        {"snap_unknown_type", eth, Ethernet8023(kB, kA, Join({Snap(0x80F3), Bytes(28, 1)})), std::nullopt},
        // Token Ring: destination at 2, source at 8
        {"token_ring_snap_tcp", tr, TokenRing(0x40, kB, kA, kNoRouting, Join({Snap(kTypeIp), IpTcp()})),
         TcpAt(22, 62, 2, 8)},
        {"token_ring_with_routing_information", tr,
         TokenRing(0x40, kB, kA, routing, Join({Snap(kTypeIp), IpTcp()})), TcpAt(28, 68, 2, 8)},
        {"token_ring_llc_ip", tr, TokenRing(0x41, kB, kA, kNoRouting, Join({Llc(0x06), IpUdp()})),
         UdpAt(17, 2, 8)},
        {"token_ring_mac_frame_is_refused", tr,
         TokenRing(0x01, kB, kA, kNoRouting, Join({Snap(kTypeIp), IpTcp()})), std::nullopt},
        {"token_ring_routing_bit_alone_is_a_zero_source", tr,
         TokenRing(0x40, kB, Mac{}, routing, Join({Snap(kTypeIp), IpTcp()})), std::nullopt},
        // FDDI: destination at 1, source at 7, 802.2 at 13
        {"fddi_snap_udp", fddi, Fddi(0x50, kB, kA, Join({Snap(kTypeIp), IpUdp()})), UdpAt(21, 1, 7)},
        {"fddi_llc_frame_with_priority", fddi, Fddi(0x57, kB, kA, Join({Snap(kTypeIp), IpUdp()})),
         UdpAt(21, 1, 7)},
        {"fddi_smt_frame_is_refused", fddi, Fddi(0x41, kB, kA, Join({Snap(kTypeIp), IpUdp()})), std::nullopt},
        // Gates
        {"http_only_keeps_ip", HttpOnly(), EthernetII(kB, kA, kTypeIp, IpTcp()), TcpAt(14, 54)},
        {"http_only_refuses_ipx", HttpOnly(), EthernetII(kB, kA, kTypeIpx, IpxPacket()), std::nullopt},
        {"http_only_refuses_raw_ipx", HttpOnly(), Ethernet8023(kB, kA, IpxPacket()), std::nullopt},
        {"http_only_refuses_appletalk", HttpOnly(), EthernetII(kB, kA, kTypeAppleTalk, DdpPacket()),
         std::nullopt},
        {"ipx_off_refuses_ipx", IpxOff(), EthernetII(kB, kA, kTypeIpx, IpxPacket()), std::nullopt},
        {"ipx_off_refuses_spx", IpxOff(), Ethernet8023(kB, kA, Join({Llc(0xE0), IpxPacket(5)})), std::nullopt},
        {"ipx_off_keeps_appletalk", IpxOff(), EthernetII(kB, kA, kTypeAppleTalk, DdpPacket()), DdpAt(14)},
        {"at_off_refuses_appletalk", AppleTalkOff(), EthernetII(kB, kA, kTypeAppleTalk, DdpPacket()),
         std::nullopt},
        {"at_off_keeps_ipx", AppleTalkOff(), EthernetII(kB, kA, kTypeIpx, IpxPacket()), IpxAt(14)},
    };
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllMedia, FrameTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(FrameHeaders, token_ring_source_loses_its_routing_bit_in_the_record) {
    const Bytes routing{0x04, 0x30, 0x00, 0x11};
    Bytes frame = TokenRing(0x40, kB, kA, routing, Join({Snap(kTypeIp), IpTcp()}));
    ASSERT_EQ(frame[8], 0x82);
    ParsedFrame f;
    ASSERT_TRUE(ParseFrameHeaders(frame, Medium(capture::Medium::TokenRing), f));
    EXPECT_EQ(frame[8], 0x02);
    EXPECT_EQ(std::vector<uint8_t>(f.src_hw, f.src_hw + 6), std::vector<uint8_t>(kA.begin(), kA.end()));
}

// Every prefix of a good frame is parsed without reading past it (the sanitizers watch the
// reads: each prefix is a buffer of exactly its size); a prefix that cuts a header it needs is
// refused, and an accepted one never puts the payload beyond its end.
TEST(FrameHeaders, every_truncation_stays_inside_the_captured_bytes) {
    struct Whole {
        FrameSettings settings;
        Bytes frame;
        size_t headers;  // the prefix length from which the frame is accepted
    };
    const std::vector<Whole> frames = {
        {{}, EthernetII(kB, kA, kTypeIp, IpTcp(Bytes{})), 54},
        {{}, EthernetII(kB, kA, kTypeIp, IpUdp()), 42},
        {{}, EthernetII(kB, kA, kTypeIp, Ipv4(kHost, kSite, 1, Icmp(8, 0))), 35},
        {{}, Ethernet8023(kB, kA, IpxPacket()), 44},
        {{}, Ethernet8023(kB, kA, Join({Snap(kTypeAppleTalk), DdpPacket()})), 35},
        {Medium(capture::Medium::TokenRing),
         TokenRing(0x40, kB, kA, Bytes{0x08, 0x30, 0, 0x11, 0, 0x20, 0, 0x30},
                   Join({Snap(kTypeIp), IpTcp(Bytes{})})),
         70},
        {Medium(capture::Medium::Fddi), Fddi(0x50, kB, kA, Join({Snap(kTypeIp), IpUdp()})), 49},
    };
    for (const Whole& w : frames) {
        for (size_t n = 0; n <= w.frame.size(); ++n) {
            std::vector<uint8_t> prefix(w.frame.begin(), w.frame.begin() + static_cast<long>(n));
            ParsedFrame f;
            const bool ok = ParseFrameHeaders(prefix, w.settings, f);
            EXPECT_EQ(ok, n >= w.headers) << "prefix of " << n << " bytes";
            if (ok) {
                EXPECT_LE(f.payload, f.end);
            }
        }
    }
}

TEST(FrameHeaders, a_header_length_below_twenty_bytes_is_refused) {
    Bytes frame = EthernetII(kB, kA, kTypeIp, IpUdp());
    frame[14] = 0x44;  // IHL 4
    ParsedFrame f;
    EXPECT_FALSE(ParseFrameHeaders(frame, {}, f));
}

class TraceLines : public ::testing::Test {
protected:
    void SetUp() override {
        previous_sink_ = platform::log::SetTraceSink([this](std::string_view text) { lines_ += text; });
        previous_level_ = platform::log::DebugLevel();
    }
    void TearDown() override {
        platform::log::SetTraceSink(previous_sink_);
        platform::log::SetDebugLevel(previous_level_);
    }
    size_t LineCount() const { return static_cast<size_t>(std::count(lines_.begin(), lines_.end(), '\n')); }

    std::string lines_;
    platform::log::TraceSink previous_sink_;
    int previous_level_ = 0;
};

TEST_F(TraceLines, unknown_types_and_dsaps_leave_a_line_when_debugging) {
    const std::vector<Bytes> unknown = {
        EthernetII(kB, kA, kTypeArp, Bytes(28, 1)),
        Ethernet8023(kB, kA, Join({Llc(0x42), Bytes(35, 1)})),
        Ethernet8023(kB, kA, Join({Snap(0x80F3), Bytes(28, 1)})),
    };
    ParsedFrame f;
    platform::log::SetDebugLevel(0);
    for (Bytes frame : unknown) EXPECT_FALSE(ParseFrameHeaders(frame, {}, f));
    EXPECT_EQ(LineCount(), 0u);

    platform::log::SetDebugLevel(1);
    for (Bytes frame : unknown) EXPECT_FALSE(ParseFrameHeaders(frame, {}, f));
    EXPECT_EQ(LineCount(), unknown.size());
    EXPECT_NE(lines_.find("frame_headers line "), std::string::npos);

    // Known frames that are refused for other reasons leave none.
    lines_.clear();
    Bytes unfetched = Ethernet8023(kB, kA, Bytes(40, 0));
    Bytes reset = EthernetII(kB, kA, kTypeIp, Ipv4(kHost, kSite, 6, Tcp(1050, 80, kRst, kData)));
    EXPECT_FALSE(ParseFrameHeaders(unfetched, {}, f));
    EXPECT_FALSE(ParseFrameHeaders(reset, {}, f));
    EXPECT_EQ(LineCount(), 0u);
}

}  // namespace
}  // namespace engine
