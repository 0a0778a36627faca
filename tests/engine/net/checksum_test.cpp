#include "engine/net/checksum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/shared_captures.h"

namespace {

std::vector<uint8_t> Hex(const char* text) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; text[i] != '\0' && text[i + 1] != '\0'; i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(text + i, 2), nullptr, 16)));
    }
    return bytes;
}

void StoreChecksum(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    std::memcpy(bytes.data() + offset, &value, 2);  // stored as it comes
}

// A UDP datagram's IPv4 header with its checksum field zeroed; the valid header carries b8 61.
const char kIpHeader[] = "450000730000400040110000c0a80001c0a800c7";

TEST(Checksum, IpHeaderFixture) {
    std::vector<uint8_t> header = Hex(kIpHeader);
    StoreChecksum(header, 10, engine::IpChecksum(header.data(), header.size()));
    EXPECT_EQ(header[10], 0xb8);
    EXPECT_EQ(header[11], 0x61);
    EXPECT_EQ(engine::IpChecksum(header.data(), header.size()), 0);
}

TEST(Checksum, OddLengthAddsTheLastByteAsFirstOfAWord) {
    const uint8_t one[] = {0xab};
    const uint8_t padded[] = {0xab, 0x00};
    EXPECT_EQ(engine::IpChecksum(one, 1), engine::IpChecksum(padded, 2));
    EXPECT_EQ(engine::IpChecksum(nullptr, 0), 0xFFFF);
}

// 10.0.0.1:1025 -> 10.0.0.2:80, PSH ACK with the three data bytes "GET" (an odd length);
// checksum dc 2f, worked out by hand from the pseudo header and the segment.
TEST(Checksum, TcpSegmentFixture) {
    const std::vector<uint8_t> ip = Hex("4500002e00010000400600000a0000010a000002");
    std::vector<uint8_t> segment = Hex("0401005000000001000000005018200000000000474554");
    ASSERT_EQ(segment.size(), 23u);
    StoreChecksum(segment, 16, engine::TcpChecksum(ip.data(), segment.data(), segment.size()));
    EXPECT_EQ(segment[16], 0xdc);
    EXPECT_EQ(segment[17], 0x2f);
    EXPECT_EQ(engine::TcpChecksum(ip.data(), segment.data(), segment.size()), 0);
}

// Every IPv4 header and every wholly captured TCP segment of a real capture verifies.
void CheckCapture(const std::filesystem::path& file, int* ip_headers, int* tcp_segments) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    ASSERT_GE(d.size(), 24u);
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, d.data() + at, 4);
        return v;
    };
    ASSERT_EQ(u32(0), 0xa1b2c3d4u);  // little-endian classic pcap
    ASSERT_EQ(u32(20), 1u);          // Ethernet
    for (size_t at = 24; at + 16 <= d.size();) {
        const uint32_t captured = u32(at + 8);
        const uint32_t length = u32(at + 12);
        const uint8_t* frame = d.data() + at + 16;
        at += 16 + captured;
        if (at > d.size()) break;
        if (captured < 34 || frame[12] != 0x08 || frame[13] != 0x00) continue;
        const uint8_t* ip = frame + 14;
        const size_t header_length = (ip[0] & 0x0F) * 4u;
        EXPECT_EQ(engine::IpChecksum(ip, header_length), 0) << file << " frame at " << at;
        ++*ip_headers;
        const size_t total = static_cast<size_t>(ip[2]) << 8 | ip[3];
        if (ip[9] != 6 || captured != length || 14 + total > captured) continue;
        std::vector<uint8_t> segment(ip + header_length, ip + total);
        const uint16_t stored = static_cast<uint16_t>(segment[16] | segment[17] << 8);
        segment[16] = segment[17] = 0;
        EXPECT_EQ(engine::TcpChecksum(ip, segment.data(), segment.size()), stored)
            << file << " frame at " << at;
        ++*tcp_segments;
    }
}

TEST(Checksum, RealFramesVerify) {
    VTL_REQUIRE_SHARED_CAPTURE(http, "dpkt/http.pcap");
    VTL_REQUIRE_SHARED_CAPTURE(dns_tcp, "tcpdump/dns_tcp.pcap");
    int ip_headers = 0;
    int tcp_segments = 0;
    CheckCapture(http, &ip_headers, &tcp_segments);
    CheckCapture(dns_tcp, &ip_headers, &tcp_segments);
    EXPECT_GT(ip_headers, 40);
    EXPECT_GT(tcp_segments, 40);
}

}  // namespace
