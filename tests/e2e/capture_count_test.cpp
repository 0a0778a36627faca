// The test's own count of a capture, on frames built here: which frames count, on which key,
// for which end. The end-to-end comparison is only as good as this count.

#include <gtest/gtest.h>

#include "tests/e2e/capture_count.h"
#include "tests/e2e/played_capture.h"

namespace {

using e2e_test::Bytes;
using e2e_test::CountRules;
using e2e_test::PairKey;
using e2e_test::PcapFrame;

const std::array<std::uint8_t, 6> kPcMac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
const std::array<std::uint8_t, 6> kRouterMac = {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};

std::uint32_t Ip(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    return static_cast<std::uint32_t>(a | b << 8 | c << 16 | d << 24);  // memory order
}

const std::uint32_t kPc = Ip(192, 168, 1, 5);
const std::uint32_t kSite = Ip(203, 0, 113, 9);

struct Transport {
    std::uint8_t protocol = 6;
    std::uint16_t source = 0;
    std::uint16_t destination = 0;
    std::uint8_t tcp_flags = 0x10;
    std::uint8_t data_offset = 0x50;
};

// An Ethernet IPv4 frame of `size` bytes from `from` to `to`.
Bytes IpFrame(const std::array<std::uint8_t, 6>& src_mac, std::uint32_t from, const std::array<std::uint8_t, 6>& dst_mac,
              std::uint32_t to, const Transport& t, std::size_t size = 80) {
    Bytes f(dst_mac.begin(), dst_mac.end());
    f.insert(f.end(), src_mac.begin(), src_mac.end());
    f.insert(f.end(), {0x08, 0x00, 0x45, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x40, t.protocol, 0x00, 0x00});
    for (const std::uint32_t a : {from, to}) {
        for (int i = 0; i < 4; ++i) f.push_back(static_cast<std::uint8_t>(a >> (8 * i)));
    }
    f.insert(f.end(), {static_cast<std::uint8_t>(t.source >> 8), static_cast<std::uint8_t>(t.source),
                       static_cast<std::uint8_t>(t.destination >> 8), static_cast<std::uint8_t>(t.destination), 0, 0,
                       0, 1, 0, 0, 0, 0, t.data_offset, t.tcp_flags, 0x20, 0x00});
    f.resize(size, 0x61);
    return f;
}

// A raw IPX frame (802.3 length, FF FF checksum) between two stations.
Bytes IpxFrame(std::uint16_t source_socket, std::uint16_t destination_socket, std::uint8_t packet_type = 4) {
    Bytes f(kRouterMac.begin(), kRouterMac.end());
    f.insert(f.end(), kPcMac.begin(), kPcMac.end());
    f.insert(f.end(), {0x00, 0x40, 0xFF, 0xFF, 0x00, 0x40, 0x00, packet_type});
    const Bytes destination = {0, 0, 0, 7, 0x02, 0, 0, 0, 0, 0x0B};
    const Bytes source = {0, 0, 0, 7, 0x02, 0, 0, 0, 0, 0x0A};
    f.insert(f.end(), destination.begin(), destination.end());
    f.insert(f.end(), {static_cast<std::uint8_t>(destination_socket >> 8), static_cast<std::uint8_t>(destination_socket)});
    f.insert(f.end(), source.begin(), source.end());
    f.insert(f.end(), {static_cast<std::uint8_t>(source_socket >> 8), static_cast<std::uint8_t>(source_socket)});
    f.resize(120, 0x33);
    return f;
}

CountRules Rules() { return CountRules{e2e_test::PlayedSubnets(), true, true}; }

TEST(CaptureCount, both_directions_of_a_conversation_count_for_their_own_end_of_one_key) {
    const Transport out{6, 40000, 8080};
    const Transport back{6, 8080, 40000};
    const e2e_test::PairCounts counts = e2e_test::CountCapture(
        {{0, 0, IpFrame(kPcMac, kPc, kRouterMac, kSite, out, 80), 0},
         {0, 0, IpFrame(kRouterMac, kSite, kPcMac, kPc, back, 1000), 1514}},
        Rules());
    ASSERT_EQ(counts.size(), 1u);
    const PairKey& key = counts.begin()->first;
    // Both ports above 1024: the remote end's is the service, from the local client. Addresses
    // order as little-endian numbers, so the last bytes decide: the client's .5 before the site's .9.
    EXPECT_EQ(key.service, 8080);
    EXPECT_EQ(key.address1, kPc);
    EXPECT_EQ(key.hw1, kPcMac);
    EXPECT_EQ(counts.begin()->second.volume1, 80u);
    EXPECT_EQ(counts.begin()->second.volume2, 1514u);  // the length on the wire, not the bytes kept
}

TEST(CaptureCount, frames_the_driver_or_the_decoder_refuse_count_nothing) {
    const Transport web{6, 40000, 80};
    Transport reset = web;
    reset.tcp_flags = 0x14;
    const std::array<std::uint8_t, 6> zero{};
    Bytes zero_data = IpFrame(kPcMac, kPc, kRouterMac, kSite, web);
    std::fill(zero_data.begin() + 14, zero_data.begin() + 18, 0);
    Bytes arp = IpFrame(kPcMac, kPc, kRouterMac, kSite, web);
    arp[12] = 0x08;
    arp[13] = 0x06;
    struct Case {
        const char* what;
        Bytes frame;
    } cases[] = {
        {"TCP reset", IpFrame(kPcMac, kPc, kRouterMac, kSite, reset)},
        {"all-zero source hardware address", IpFrame(zero, kPc, kRouterMac, kSite, web)},
        {"all-zero destination hardware address", IpFrame(kPcMac, kPc, zero, kSite, web)},
        {"data starting with four zero bytes", zero_data},
        {"ARP", arp},
        {"IP frame longer than a capture record", IpFrame(kPcMac, kPc, kRouterMac, kSite, web, 8200)},
        {"link header alone", Bytes(arp.begin(), arp.begin() + 14)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(e2e_test::CountCapture({{0, 0, c.frame, 0}}, Rules()).empty()) << c.what;
    }
    CountRules no_ipx = Rules();
    no_ipx.ipx = false;
    EXPECT_EQ(e2e_test::CapturedDataBytes({0, 0, IpxFrame(0x4003, 0x0451), 0}, no_ipx), 0u);
}

TEST(CaptureCount, keys_follow_the_decoder_rules) {
    Transport no_header_length{6, 40000, 80};
    no_header_length.data_offset = 0x0F;
    const struct Case {
        const char* what;
        Bytes frame;
        std::uint16_t kind;
        std::uint16_t service;
        std::uint16_t client;
    } cases[] = {
        {"TCP without a header length has no ports", IpFrame(kPcMac, kPc, kRouterMac, kSite, no_header_length), 4, 0, 0},
        {"1080 is well known", IpFrame(kPcMac, kPc, kRouterMac, kSite, {6, 1080, 2000}), 4, 1080, 0},
        {"16233 is well known", IpFrame(kPcMac, kPc, kRouterMac, kSite, {17, 3000, 16233}), 5, 16233, 0},
        {"both high from a remote sender: the source port", IpFrame(kRouterMac, kSite, kPcMac, kPc, {17, 5000, 6000}),
         5, 5000, 0},
        {"ICMP keys its message type", IpFrame(kPcMac, kPc, kRouterMac, kSite, {1, 0x0800, 0}), 8, 8, 0},
        {"another IP protocol keys its number", IpFrame(kPcMac, kPc, kRouterMac, kSite, {47, 0, 0}), 2, 47, 0},
        {"IPX to socket 1080 keeps the client socket", IpxFrame(0x4003, 1080), 6, 1080, 0x4003},
        {"SPX to socket 1080 does not", IpxFrame(0x4003, 1080, 5), 7, 1080, 0},
        {"IPX from a dynamic socket: the other one", IpxFrame(0x4003, 0x4567), 6, 0x4567, 0},
    };
    for (const Case& c : cases) {
        const e2e_test::PairCounts counts = e2e_test::CountCapture({{0, 0, c.frame, 0}}, Rules());
        ASSERT_EQ(counts.size(), 1u) << c.what;
        const PairKey& key = counts.begin()->first;
        EXPECT_EQ(key.kind, c.kind) << c.what;
        EXPECT_EQ(key.service, c.service) << c.what;
        EXPECT_EQ(key.client, c.client) << c.what;
    }
}

TEST(CaptureCount, ipx_stations_are_keyed_by_their_nodes) {
    const e2e_test::PairCounts counts = e2e_test::CountCapture({{0, 0, IpxFrame(0x4003, 0x0451), 0}}, Rules());
    ASSERT_EQ(counts.size(), 1u);
    const PairKey& key = counts.begin()->first;
    // The nodes replace the hardware addresses and leave no network address; the ends are then
    // ordered by node: ...0A before ...0B, so the sender is end 1.
    EXPECT_EQ(key.address1, 0u);
    EXPECT_EQ(key.hw1, (std::array<std::uint8_t, 6>{0x02, 0, 0, 0, 0, 0x0A}));
    EXPECT_EQ(key.hw2, (std::array<std::uint8_t, 6>{0x02, 0, 0, 0, 0, 0x0B}));
    EXPECT_EQ(counts.begin()->second.volume1, 120u);
}

TEST(CaptureCount, the_sentinel_counts_on_its_own_key) {
    const e2e_test::PairCounts counts = e2e_test::CountCapture({{0, 0, e2e_test::SentinelFrame(), 0}}, Rules());
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_TRUE(counts.begin()->first == e2e_test::SentinelKey());
    EXPECT_EQ(counts.begin()->second.volume1, 60u);
}

}  // namespace
