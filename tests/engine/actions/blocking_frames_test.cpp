// Forged frames as the capture device receives them: byte-exact on each medium, numbered by the
// frame counter, the block page before the server's reset, and what a refused or too long frame
// does.

#include <gtest/gtest.h>

#include <string>

#include "engine/actions/block_connection.h"
#include "engine/actions/forged_frames.h"
#include "engine/actions/http_block_page.h"
#include "engine/tables/connection_entry.h"
#include "tests/engine/actions/block_actions_fixture.h"
#include "tests/engine/actions/blocking_packets.h"
#include "tests/engine/actions/packet_checks.h"

namespace test_actions {
namespace {

struct MediumCase {
    int code;
    capture::Medium medium;
};
const MediumCase kMedia[] = {{engine::kMediumEthernet, capture::Medium::Ethernet},
                             {engine::kMediumTokenRing, capture::Medium::TokenRing},
                             {engine::kMediumFddi, capture::Medium::Fddi}};

// The web connection as the decoder keeps it: the client (smaller address) is end 1 unless the
// ends are given the other way round.
engine::ConnectionEntry WebEntry(bool client_is_end2 = false) {
    engine::ConnectionEntry entry{};
    const HardwareAddress& end1_mac = client_is_end2 ? kGatewayMac : kClientMac;
    const HardwareAddress& end2_mac = client_is_end2 ? kClientMac : kGatewayMac;
    std::copy(end1_mac.begin(), end1_mac.end(), entry.hw_address1);
    std::copy(end2_mac.begin(), end2_mac.end(), entry.hw_address2);
    entry.address1 = client_is_end2 ? kSiteIp : kClientIp;
    entry.address2 = client_is_end2 ? kClientIp : kSiteIp;
    entry.kind = engine::frame_kind::kTcp;
    entry.service_port = 80;
    entry.client_port = 1025;
    entry.id1 = client_is_end2 ? kSiteId : kClientId;
    entry.id2 = client_is_end2 ? kClientId : kSiteId;
    entry.rule_index = 3;
    entry.flags = engine::connection_flags::kBlocked;
    return entry;
}

class BlockingFrames : public BlockActionsTest {};

TEST_F(BlockingFrames, ResetIcmpAndPageAreByteExactOnEveryMedium) {
    for (const MediumCase& m : kMedia) {
        SCOPED_TRACE(m.code);
        engine::Settings().Medium = m.code;
        const std::size_t before = Frames().size();

        engine::LoadBlockActions(kFirstIdentification, "MONITOR");
        ASSERT_TRUE(engine::ResetConnection(kClientMac, kGetRequest));
        engine::LoadBlockActions(kFirstIdentification, "MONITOR");
        ASSERT_TRUE(engine::SendIcmpUnreachable(kClientMac, kBlockedDatagram));
        engine::LoadBlockActions(kFirstIdentification, "MONITOR");
        ASSERT_EQ(engine::SendHttpBlockPage(WebEntry(), false, kGetRequest), 0x101);

        const auto frames = Frames();
        ASSERT_EQ(frames.size(), before + 4);
        EXPECT_EQ(frames[before], Concat(LinkHeader(m.medium, kClientMac), kClientResetPacket));
        EXPECT_EQ(frames[before + 1], Concat(LinkHeader(m.medium, kClientMac), kIcmpUnreachablePacket));
        EXPECT_EQ(frames[before + 2], Concat(LinkHeader(m.medium, kClientMac), kBlockPagePacket));
        EXPECT_EQ(frames[before + 3], Concat(LinkHeader(m.medium, kGatewayMac), kServerResetPacket));
    }
}

TEST_F(BlockingFrames, IdentificationIsLittleEndianAndRisesByOnePerFrame) {
    engine::LoadBlockActions(0x0001FFFE, "MONITOR");  // the low 16 bits of the time at load
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(engine::SendTcpReset(kClientMac, kSiteIp, kClientIp, 80, 1025, 1, 0));
    }
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 3u);
    const std::uint16_t expected[] = {0xFFFE, 0xFFFF, 0x0000};
    for (int i = 0; i < 3; ++i) {
        const auto ip = std::span(frames[i]).subspan(14);
        EXPECT_EQ(ip[4] | ip[5] << 8, expected[i]) << i;
        EXPECT_TRUE(IpHeaderChecksumHolds(ip));
        EXPECT_TRUE(TcpChecksumHolds(ip));
    }
}

TEST_F(BlockingFrames, PageGoesToTheClientOfASwappedEntryToo) {
    ASSERT_EQ(engine::SendHttpBlockPage(WebEntry(true), true, kGetRequest), 0x101);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], Concat(LinkHeader(capture::Medium::Ethernet, kClientMac), kBlockPagePacket));
    EXPECT_EQ(frames[1], Concat(LinkHeader(capture::Medium::Ethernet, kGatewayMac), kServerResetPacket));
}

// The page's text as it arrived at the device (Ethernet, no IP options).
std::string PageOf(const std::vector<std::uint8_t>& frame) {
    return std::string(frame.begin() + 14 + 40, frame.end());
}

TEST_F(BlockingFrames, SiteNameIsEscapedAndTheRuleMessageArrivesUnchanged) {
    names_[kSiteId].machine = "a<b>&c";
    ASSERT_EQ(engine::SendHttpBlockPage(WebEntry(), false, kGetRequest), 0x101);
    const std::string script =
        "<script language=\"javascript\">window.location.replace('http://intranet/why.htm?a=1&b=2');"
        "</script>";
    rule_messages_[3] = script;
    ASSERT_EQ(engine::SendHttpBlockPage(WebEntry(), false, kGetRequest), 0x101);

    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_NE(PageOf(frames[0]).find("<b>Connection to a&lt;b&gt;&amp;c is not permitted</b>"),
              std::string::npos)
        << PageOf(frames[0]);
    EXPECT_NE(PageOf(frames[2]).find("<b>" + script + "</b>"), std::string::npos) << PageOf(frames[2]);
    EXPECT_TRUE(TcpChecksumHolds(std::span(frames[2]).subspan(14)));
}

TEST_F(BlockingFrames, ARedirectTooLongForTheFrameGivesNoPageButStillResetsTheServer) {
    struct Case {
        int medium;
        std::size_t longest_page;  // 639 bytes less link header, IP and TCP headers
    };
    const Case cases[] = {{engine::kMediumEthernet, 585}, {engine::kMediumTokenRing, 577}, {engine::kMediumFddi, 578}};
    // Resource 1059 around the message takes 153 characters.
    constexpr std::size_t kPageFrame = 153;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.medium);
        engine::Settings().Medium = c.medium;
        const std::size_t before = Frames().size();
        rule_messages_[3] = std::string(c.longest_page - kPageFrame, 'm');
        EXPECT_EQ(engine::SendHttpBlockPage(WebEntry(), false, kGetRequest), 0x101);
        rule_messages_[3] = std::string(c.longest_page - kPageFrame + 1, 'm');
        EXPECT_EQ(engine::SendHttpBlockPage(WebEntry(), false, kGetRequest), 0x100);
        const auto frames = Frames();
        ASSERT_EQ(frames.size(), before + 3);
        EXPECT_EQ(frames[before].size(), 639u);
        EXPECT_EQ(frames[before + 2].size(), frames[before + 1].size());  // both resets
    }

    // A redirect script around a URL of some 370 characters no longer fits on Ethernet.
    engine::Settings().Medium = engine::kMediumEthernet;
    rule_messages_[3] = "<script language=\"javascript\">window.location.replace('http://intranet/" +
                        std::string(370, 'u') + "');</script>";
    EXPECT_EQ(engine::SendHttpBlockPage(WebEntry(), false, kGetRequest), 0x100);
}

TEST_F(BlockingFrames, AWriteTheDeviceRefusesIsReportedAsNotWritten) {
    refuse_writes_ = true;
    EXPECT_EQ(engine::SendHttpBlockPage(WebEntry(), false, kGetRequest), 0);
    EXPECT_FALSE(engine::ResetConnection(kClientMac, kGetRequest));
    int action = -1;
    EXPECT_FALSE(engine::BlockConnection(kClientId, engine::frame_kind::kUdp, kClientMac, kBlockedDatagram,
                                         &action, false, false));
    EXPECT_EQ(action, engine::kBlockIcmp);
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(statuses_.size(), 4u);
    for (const auto status : statuses_) EXPECT_EQ(status, capture::kStatusUnsuccessful);
}

TEST_F(BlockingFrames, WithoutAnOpenCaptureSourceNothingIsWritten) {
    engine::BlockActionSeam().WriteFrame = engine::DefaultBlockActionCalls().WriteFrame;
    EXPECT_EQ(engine::SendHttpBlockPage(WebEntry(), false, kGetRequest), 0);
    EXPECT_FALSE(engine::SendIcmpUnreachable(kClientMac, kBlockedDatagram));
    EXPECT_TRUE(Frames().empty());
}

}  // namespace
}  // namespace test_actions
