// BlockConnection's decision: who is answered (local senders with StandardBlocking, remote ones
// with ResetServer), with what (a reset, an ICMP message, both, nothing) by the frame's flags and
// the plain and force flags; and ResetConnection's numbers.

#include <gtest/gtest.h>

#include <tuple>

#include "engine/actions/block_connection.h"
#include "tests/engine/actions/block_actions_fixture.h"
#include "tests/engine/actions/blocking_packets.h"
#include "tests/engine/actions/packet_checks.h"

namespace test_actions {
namespace {

constexpr std::uint8_t kSyn = 0x02, kRst = 0x04, kPsh = 0x08, kAck = 0x10;

// A captured TCP segment (checksums are not looked at): from the client 10.0.0.5:1025 to the
// site, or from the site back, sequence 0x1000, acknowledgment 0x2000 when ACK is set.
Bytes Segment(bool from_site, std::uint8_t flags) {
    Bytes ip = {0x45, 0, 0, 40, 0, 0, 0, 0, 64, 6, 0, 0};
    const std::uint32_t src = from_site ? kSiteIp : kClientIp;
    const std::uint32_t dst = from_site ? kClientIp : kSiteIp;
    ip.resize(20);
    std::memcpy(&ip[12], &src, 4);
    std::memcpy(&ip[16], &dst, 4);
    const std::uint16_t sport = from_site ? 80 : 1025;
    const std::uint16_t dport = from_site ? 1025 : 80;
    const std::uint8_t ack = (flags & kAck) ? 0x20 : 0;
    ip.insert(ip.end(), {static_cast<std::uint8_t>(sport >> 8), static_cast<std::uint8_t>(sport),
                         static_cast<std::uint8_t>(dport >> 8), static_cast<std::uint8_t>(dport),
                         0, 0, 0x10, 0x00, 0, 0, ack, 0, 0x50, flags, 0x10, 0, 0, 0, 0, 0});
    return ip;
}

Bytes Datagram(bool from_site) {
    Bytes d = kBlockedDatagram;
    if (from_site) {
        std::memcpy(&d[12], &kSiteIp, 4);
        std::memcpy(&d[16], &kClientIp, 4);
    }
    return d;
}

struct Outcome {
    bool reset = false;
    bool icmp = false;
    int action = engine::kBlockNone;
    bool operator==(const Outcome& o) const {
        return std::tie(reset, icmp, action) == std::tie(o.reset, o.icmp, o.action);
    }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << "{reset " << o.reset << ", icmp " << o.icmp << ", action " << o.action << "}";
}

struct Setting {
    int spoofing = 1;
    int standard = 1;
    int reset_server = 0;
};

class BlockConnectionTest : public BlockActionsTest {
protected:
    // Runs BlockConnection for a frame and sorts what reached the device.
    Outcome Run(bool from_site, std::uint16_t kind, const Bytes& frame, Setting s, bool plain, bool force,
                bool* result = nullptr) {
        engine::Settings().SpoofingAllowed = s.spoofing;
        engine::Settings().StandardBlocking = s.standard;
        engine::Settings().ResetServer = s.reset_server;
        const std::size_t before = Frames().size();
        Outcome o;
        const HardwareAddress& sender_mac = from_site ? kGatewayMac : kClientMac;
        const bool written = engine::BlockConnection(from_site ? kSiteId : kClientId, kind, sender_mac,
                                                     frame, &o.action, plain, force);
        const auto frames = Frames();
        for (std::size_t i = before; i < frames.size(); ++i) {
            const auto ip = std::span(frames[i]).subspan(14);
            EXPECT_TRUE(std::equal(sender_mac.begin(), sender_mac.end(), frames[i].begin()));
            EXPECT_TRUE(IpHeaderChecksumHolds(ip));
            // Every answer goes back to the frame's sender.
            EXPECT_TRUE(std::equal(frame.begin() + 12, frame.begin() + 16, ip.begin() + 16));
            if (ip[9] == 6) {
                o.reset = true;
                EXPECT_EQ(ip[8], 255);
                EXPECT_TRUE(TcpChecksumHolds(ip));
            } else {
                o.icmp = true;
                EXPECT_EQ(ip[9], 1);
                EXPECT_EQ(ip[8], 20);
                EXPECT_TRUE(IcmpChecksumHolds(ip));
            }
        }
        EXPECT_EQ(written, frames.size() > before);
        if (result) *result = written;
        return o;
    }
};

TEST_F(BlockConnectionTest, DecisionTable) {
    using engine::frame_kind::kTcp;
    using engine::frame_kind::kUdp;
    struct Case {
        const char* what;
        bool from_site;
        std::uint16_t kind;
        std::uint8_t flags;  // TCP only
        Setting setting;
        bool plain;
        bool force;
        Outcome expected;
    };
    const Case cases[] = {
        {"local ACK: reset, then ICMP", false, kTcp, kAck, {}, false, false, {true, true, 1}},
        {"local ACK without spoofing: ICMP", false, kTcp, kAck, {0, 1, 0}, false, false, {false, true, 1}},
        {"local SYN with spoofing: nothing", false, kTcp, kSyn, {}, false, false, {false, false, 0}},
        {"local SYN, plain: ICMP", false, kTcp, kSyn, {}, true, false, {false, true, 1}},
        {"local SYN without spoofing: ICMP", false, kTcp, kSyn, {0, 1, 0}, false, false, {false, true, 1}},
        {"local RST: nothing", false, kTcp, kRst | kAck, {}, false, false, {false, false, 0}},
        {"local RST, forced: no reset of a reset", false, kTcp, kRst | kAck, {}, true, true, {false, false, 2}},
        {"local segment without ACK: ICMP only", false, kTcp, kPsh, {}, false, false, {false, true, 1}},
        {"local SYN, forced: a SYN has no ACK to reset", false, kTcp, kSyn, {}, false, true, {false, false, 2}},
        {"local ACK, forced without spoofing", false, kTcp, kAck, {0, 1, 0}, false, true, {true, true, 1}},
        {"local UDP: ICMP", false, kUdp, 0, {}, false, false, {false, true, 1}},
        {"local UDP, forced: ICMP", false, kUdp, 0, {}, false, true, {false, true, 1}},
        {"local, StandardBlocking 0: nothing", false, kTcp, kAck, {1, 0, 1}, true, true, {false, false, 0}},
        {"remote ACK, ResetServer 0: nothing", true, kTcp, kAck, {}, false, false, {false, false, 0}},
        {"remote ACK, ResetServer 1: reset", true, kTcp, kAck, {1, 1, 1}, false, false, {true, false, 2}},
        {"remote ACK, no spoofing: nothing", true, kTcp, kAck, {0, 1, 1}, false, false, {false, false, 0}},
        {"remote ACK, no spoofing, forced", true, kTcp, kAck, {0, 1, 1}, false, true, {true, false, 2}},
        {"remote SYN ACK: nothing", true, kTcp, kSyn | kAck, {1, 1, 1}, true, false, {false, false, 0}},
        {"remote UDP: no ICMP to a site", true, kUdp, 0, {1, 1, 1}, true, false, {false, false, 0}},
        {"remote UDP, forced: nothing to reset", true, kUdp, 0, {1, 1, 1}, false, true, {false, false, 2}},
        {"remote ACK, StandardBlocking 0", true, kTcp, kAck, {1, 0, 1}, false, false, {true, false, 2}},
    };
    for (const Case& c : cases) {
        const Bytes frame = c.kind == kTcp ? Segment(c.from_site, c.flags) : Datagram(c.from_site);
        EXPECT_EQ(Run(c.from_site, c.kind, frame, c.setting, c.plain, c.force), c.expected) << c.what;
    }
}

TEST_F(BlockConnectionTest, WholeMatrixKeepsTheRules) {
    using engine::frame_kind::kTcp;
    const std::uint8_t flag_sets[] = {kSyn, kAck, kRst | kAck, kPsh};
    for (const bool from_site : {false, true}) {
        for (int s = 0; s < 8; ++s) {
            const Setting setting{s & 1, (s >> 1) & 1, (s >> 2) & 1};
            for (const std::uint8_t flags : flag_sets) {
                for (const bool plain : {false, true}) {
                    for (const bool force : {false, true}) {
                        const Outcome o = Run(from_site, kTcp, Segment(from_site, flags), setting, plain, force);
                        const bool answered = from_site ? setting.reset_server : setting.standard;
                        SCOPED_TRACE(testing::Message() << "site " << from_site << " setting " << s << " flags "
                                                        << int(flags) << " plain " << plain << " force " << force);
                        if (!answered) {
                            EXPECT_EQ(o, Outcome{});
                        }
                        if (from_site) {
                            EXPECT_FALSE(o.icmp);
                        }
                        if ((flags & kRst) || !(flags & kAck)) {
                            EXPECT_FALSE(o.reset);
                        }
                        if (!force && !setting.spoofing) {
                            EXPECT_FALSE(o.reset);
                        }
                    }
                }
            }
        }
    }
}

TEST_F(BlockConnectionTest, ResetGoesBackAtTheSendersReceivePoint) {
    // A segment with 41 payload bytes, acknowledging 0x2000: the reset carries sequence 0x2000,
    // not the segment's own next sequence number 0x1029.
    ASSERT_TRUE(engine::ResetConnection(kClientMac, kGetRequest));
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Bytes(frames[0].begin() + 14, frames[0].end()), kClientResetPacket);
    EXPECT_FALSE(engine::ResetConnection(kClientMac, Segment(false, kSyn)));
    EXPECT_FALSE(engine::ResetConnection(kClientMac, Segment(false, kRst | kAck)));
    EXPECT_FALSE(engine::ResetConnection(kClientMac, kBlockedDatagram));
    EXPECT_FALSE(engine::ResetConnection(kClientMac, Bytes(kGetRequest.begin(), kGetRequest.begin() + 30)));
    EXPECT_EQ(Frames().size(), 1u);
}

}  // namespace
}  // namespace test_actions
