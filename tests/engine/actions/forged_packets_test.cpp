// Byte-exact fixtures of the forged packets and frames, written from the layouts: the IPv4
// header with its little-endian identification, the reset, the block page segment, the ICMP
// message, and the link header of each medium.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/actions/captured_packet.h"
#include "engine/actions/ip_packets.h"
#include "engine/actions/link_frame.h"
#include "tests/engine/actions/packet_checks.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Address(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    const std::uint8_t bytes[4] = {a, b, c, d};
    std::uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

const std::uint32_t kClient = Address(10, 0, 0, 5);
const std::uint32_t kServer = Address(192, 0, 2, 80);
const TcpEnds kClientToServer{kClient, kServer, 1025, 80};

TEST(ForgedPackets, ResetWithAcknowledgmentCarriesRstAckAndLittleEndianIdentification) {
    const Bytes expected = {
        0x45, 0x00, 0x00, 0x28, 0x34, 0x12, 0x00, 0x00, 0xFF, 0x06, 0xBB, 0x68, 0x0A, 0x00,
        0x00, 0x05, 0xC0, 0x00, 0x02, 0x50, 0x04, 0x01, 0x00, 0x50, 0x01, 0x02, 0x03, 0x04,
        0x0A, 0x0B, 0x0C, 0x0D, 0x50, 0x14, 0x00, 0x00, 0xC5, 0x0C, 0x00, 0x00};
    const Bytes packet = BuildTcpReset(kClientToServer, 0x01020304, 0x0A0B0C0D, 0x1234);
    EXPECT_EQ(packet, expected);
    EXPECT_TRUE(test_actions::IpHeaderChecksumHolds(packet));
    EXPECT_TRUE(test_actions::TcpChecksumHolds(packet));
}

TEST(ForgedPackets, ResetWithoutAcknowledgmentCarriesRstAlone) {
    const Bytes expected = {
        0x45, 0x00, 0x00, 0x28, 0x35, 0x12, 0x00, 0x00, 0xFF, 0x06, 0xBA, 0x68, 0x0A, 0x00,
        0x00, 0x05, 0xC0, 0x00, 0x02, 0x50, 0x04, 0x01, 0x00, 0x50, 0x01, 0x02, 0x03, 0x04,
        0x00, 0x00, 0x00, 0x00, 0x50, 0x04, 0x00, 0x00, 0xDB, 0x34, 0x00, 0x00};
    EXPECT_EQ(BuildTcpReset(kClientToServer, 0x01020304, 0, 0x1235), expected);
}

TEST(ForgedPackets, BlockPageSegmentCarriesFinPshAckAndThePage) {
    const Bytes expected = {
        0x45, 0x00, 0x00, 0x3D, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x06, 0xEE, 0x65, 0xC0, 0x00, 0x02,
        0x50, 0x0A, 0x00, 0x00, 0x05, 0x00, 0x50, 0x04, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66,
        0x77, 0x88, 0x50, 0x19, 0x00, 0x00, 0x9A, 0x81, 0x00, 0x00, 0x48, 0x54, 0x54, 0x50, 0x2F,
        0x31, 0x2E, 0x30, 0x20, 0x32, 0x30, 0x30, 0x20, 0x4F, 0x4B, 0x0D, 0x0A, 0x0D, 0x0A, 0x68,
        0x69};
    const Bytes packet = BuildBlockPageSegment({kServer, kClient, 80, 1025}, 0x11223344, 0x55667788,
                                               0x0001, "HTTP/1.0 200 OK\r\n\r\nhi");
    EXPECT_EQ(packet, expected);
    EXPECT_TRUE(test_actions::TcpChecksumHolds(packet));

    const Bytes without_ack = BuildBlockPageSegment({kServer, kClient, 80, 1025}, 1, 0, 2, "x");
    EXPECT_EQ(without_ack[33], 0x09);  // FIN and PSH only
    EXPECT_TRUE(test_actions::TcpChecksumHolds(without_ack));
}

// A blocked UDP datagram 10.0.0.5:5000 -> 192.0.2.80:53 with 4 payload bytes.
const Bytes kBlockedUdp = {0x45, 0x00, 0x00, 0x20, 0x21, 0x43, 0x00, 0x00, 0x40, 0x11, 0x8D,
                           0x35, 0x0A, 0x00, 0x00, 0x05, 0xC0, 0x00, 0x02, 0x50, 0x13, 0x88,
                           0x00, 0x35, 0x00, 0x0C, 0x00, 0x00, 0x61, 0x62, 0x63, 0x64};

TEST(ForgedPackets, IcmpUnreachableComesFromTheLocalAddressAndQuotesHeaderAndEightBytes) {
    const Bytes expected = {
        0x45, 0x00, 0x00, 0x38, 0x02, 0x01, 0x00, 0x00, 0x14, 0x01, 0x90, 0xBF, 0x0A, 0x00,
        0x00, 0x01, 0x0A, 0x00, 0x00, 0x05, 0x03, 0x02, 0xE9, 0x34, 0x00, 0x00, 0x00, 0x00,
        0x45, 0x00, 0x00, 0x20, 0x21, 0x43, 0x00, 0x00, 0x40, 0x11, 0x8D, 0x35, 0x0A, 0x00,
        0x00, 0x05, 0xC0, 0x00, 0x02, 0x50, 0x13, 0x88, 0x00, 0x35, 0x00, 0x0C, 0x00, 0x00};
    const Bytes packet = BuildIcmpUnreachable(Address(10, 0, 0, 1), kBlockedUdp, 0x0102);
    EXPECT_EQ(packet, expected);
    EXPECT_TRUE(test_actions::IpHeaderChecksumHolds(packet));
    EXPECT_TRUE(test_actions::IcmpChecksumHolds(packet));
}

TEST(ForgedPackets, IcmpQuoteOfAShortCaptureIsPaddedWithZerosAndAnOptionHeaderIsQuotedWhole) {
    // Only 3 payload bytes captured after the header.
    const Bytes short_capture(kBlockedUdp.begin(), kBlockedUdp.begin() + 23);
    const Bytes packet = BuildIcmpUnreachable(Address(10, 0, 0, 1), short_capture, 7);
    ASSERT_EQ(packet.size(), 56u);
    EXPECT_EQ(Bytes(packet.begin() + 48, packet.end()), (Bytes{0x13, 0x88, 0x00, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(test_actions::IcmpChecksumHolds(packet));

    // A 24-byte header (one option word): total length = 36 + 24.
    Bytes with_option = {0x46, 0, 0, 36, 0, 0, 0, 0, 64, 17, 0, 0, 10, 0, 0, 5, 192, 0, 2, 80,
                         1, 1, 1, 1, 0x13, 0x88, 0, 53, 0, 12, 0, 0};
    const Bytes quoted = BuildIcmpUnreachable(Address(10, 0, 0, 1), with_option, 7);
    ASSERT_EQ(quoted.size(), 60u);
    EXPECT_EQ(quoted[3], 60);
    EXPECT_EQ(Bytes(quoted.begin() + 28, quoted.end()), with_option);
    EXPECT_TRUE(test_actions::IcmpChecksumHolds(quoted));
}

TEST(ForgedPackets, IcmpUnreachableRefusesWhatIsNotAWholeIpv4Header) {
    const std::vector<Bytes> refused = {
        {},
        Bytes(kBlockedUdp.begin(), kBlockedUdp.begin() + 19),
        {0x65, 0, 0, 20, 0, 0, 0, 0, 64, 17, 0, 0, 10, 0, 0, 5, 192, 0, 2, 80},  // version 6
        {0x44, 0, 0, 20, 0, 0, 0, 0, 64, 17, 0, 0, 10, 0, 0, 5, 192, 0, 2, 80},  // IHL 4
        {0x4F, 0, 0, 20, 0, 0, 0, 0, 64, 17, 0, 0, 10, 0, 0, 5, 192, 0, 2, 80},  // 60 bytes claimed
    };
    for (const Bytes& bytes : refused) EXPECT_TRUE(BuildIcmpUnreachable(1, bytes, 1).empty());
}

TEST(CapturedPacket, TcpFieldsAndPayloadLengthComeFromTheHeadersNotTheCapture) {
    // 10.0.0.5:1025 -> 192.0.2.80:80, total length 40 + 32 options... here: data offset 8 words,
    // total length 100, so 100 - 20 - 32 = 48 payload bytes although none were captured.
    Bytes packet = {0x45, 0, 0, 100, 0, 0, 0, 0, 64, 6, 0, 0, 10, 0, 0, 5, 192, 0, 2, 80,
                    0x04, 0x01, 0x00, 0x50, 0, 0, 0x10, 0x00, 0xAB, 0xCD, 0xEF, 0x01, 0x80, 0x18};
    packet.resize(40);
    const auto ip = CapturedIpPacket::Parse(packet);
    ASSERT_TRUE(ip);
    EXPECT_EQ(ip->Source(), kClient);
    EXPECT_EQ(ip->Destination(), kServer);
    const auto tcp = ip->Tcp();
    ASSERT_TRUE(tcp);
    EXPECT_EQ(tcp->source_port, 1025);
    EXPECT_EQ(tcp->destination_port, 80);
    EXPECT_EQ(tcp->sequence, 0x1000u);
    EXPECT_EQ(tcp->acknowledgment, 0xABCDEF01u);
    EXPECT_EQ(tcp->flags, 0x18);
    EXPECT_EQ(tcp->payload_length, 48u);
    EXPECT_EQ(tcp->NextSequence(), 0x1000u + 48);

    packet[3] = 30;  // total length shorter than the headers
    EXPECT_EQ(CapturedIpPacket::Parse(packet)->Tcp()->payload_length, 0u);
    packet.resize(39);  // TCP header not whole
    EXPECT_FALSE(CapturedIpPacket::Parse(packet)->Tcp());
    packet[9] = 17;
    packet.resize(40);
    EXPECT_FALSE(CapturedIpPacket::Parse(packet)->Tcp());
}

const capture::HardwareAddress kDestination = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
const capture::HardwareAddress kSource = {0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};

TEST(LinkFrame, HeaderOfEachMediumBeforeThePayload) {
    const Bytes payload = {0x45, 0x00};
    struct Case {
        capture::Medium medium;
        Bytes header;
    };
    const Case cases[] = {
        {capture::Medium::Ethernet,
         {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x08, 0x00}},
        {capture::Medium::TokenRing,
         {0x10, 0x40, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE,
          0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00}},
        {capture::Medium::Fddi,
         {0x50, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xAA,
          0xAA, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00}},
    };
    for (const Case& c : cases) {
        Bytes expected = c.header;
        expected.insert(expected.end(), payload.begin(), payload.end());
        EXPECT_EQ(ComposeLinkFrame(c.medium, kDestination, kSource, kEtherTypeIp, payload), expected);
        EXPECT_EQ(ForgedLinkHeaderLength(c.medium), c.header.size());
    }
}

TEST(LinkFrame, FramesOf640BytesOrMoreAreRefused) {
    for (const auto medium : {capture::Medium::Ethernet, capture::Medium::TokenRing, capture::Medium::Fddi}) {
        const std::size_t largest = MaxForgedPayload(medium);
        const auto fits = ComposeLinkFrame(medium, kDestination, kSource, kEtherTypeIp, Bytes(largest));
        ASSERT_TRUE(fits);
        EXPECT_EQ(fits->size(), 639u);
        EXPECT_FALSE(ComposeLinkFrame(medium, kDestination, kSource, kEtherTypeIp, Bytes(largest + 1)));
    }
    // What is left for a page after the IP and TCP headers.
    EXPECT_EQ(MaxForgedPayload(capture::Medium::Ethernet) - 40, 585u);
    EXPECT_EQ(MaxForgedPayload(capture::Medium::TokenRing) - 40, 577u);
    EXPECT_EQ(MaxForgedPayload(capture::Medium::Fddi) - 40, 578u);
}

}  // namespace
}  // namespace engine
