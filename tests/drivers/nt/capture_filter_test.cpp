#include "drivers/nt/capture_filter.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "tests/drivers/nt/test_frames.h"

namespace driver {
namespace {

using namespace driver_test;
using capture::Medium;

constexpr std::uint32_t kWhole = std::numeric_limits<std::uint32_t>::max();  // the packet size
constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();       // whole look-ahead

const LocalNetwork kLocal{0xC0A80100, 0xFFFFFF00};  // 192.168.1.0/24

constexpr Ip kLocal3{192, 168, 1, 3};
constexpr Ip kLocal2{192, 168, 1, 2};
constexpr Ip kRemote2{10, 0, 0, 2};
constexpr Ip kRemote3{10, 0, 0, 3};

struct Options {
    std::uint32_t ipx = 0;
    std::uint32_t apple_talk = 1;
    std::uint32_t http_only = 0;
    std::uint32_t multi_cpu = 1;
};

struct FilterRun {
    FilterResult result;
    std::uint32_t packet_size;
};

// Splits a frame as the adapter indicates it and passes the look-ahead less one byte, as the
// driver does.
FilterRun Filter(Medium medium, std::size_t header_size, const Bytes& frame, std::size_t lookahead,
           Options options) {
    DriverSettings settings;
    settings.medium = medium;
    settings.ipx = options.ipx;
    settings.apple_talk = options.apple_talk;
    settings.http_only = options.http_only;
    settings.multi_cpu = options.multi_cpu;
    const std::span<const std::uint8_t> all(frame);
    const auto header = all.first(header_size);
    const auto body = all.subspan(header_size);
    const std::size_t indicated = std::min(lookahead, body.size());
    const auto available = body.first(indicated == 0 ? 0 : indicated - 1);
    const auto packet_size = static_cast<std::uint32_t>(body.size());
    return {CaptureFilter(settings, kLocal, header, available, packet_size), packet_size};
}

struct Case {
    std::string name;
    Medium medium;
    Bytes frame;
    std::uint32_t expected;  // kWhole: the packet size
    Options options = {};
    std::size_t lookahead = kAll;
};

std::size_t HeaderSize(Medium medium) {
    return medium == Medium::Fddi ? capture::kFddiHeaderLength : capture::kEthernetHeaderLength;
}

Bytes Ether(std::uint16_t type, const Bytes& body) {
    return Concat({EthernetHeader(kMacA, kMacB, type), body});
}
// An 802.3 frame: the length field followed by `body`.
Bytes Ether8023(const Bytes& body) {
    return Concat({EthernetHeader(kMacA, kMacB, static_cast<std::uint16_t>(body.size())), body});
}
Bytes Tr(std::uint8_t frame_control, const Bytes& body) {
    return Concat({TokenRingHeader(frame_control, kMacA, kMacB), body});
}
Bytes Fddi(std::uint8_t frame_control, const Bytes& body) {
    return Concat({FddiHeader(frame_control, kMacA, kMacB), body});
}

const Bytes kIp1500 = Ipv4(kLocal2, kRemote2, 1480);
const Bytes kIpxPlain = Ipx(kMacA, 0x0452, kMacB, 0x4003, 40);  // to the SAP socket, from another
const Bytes kIpxSap = Ipx(kMacA, 0x0452, kMacB, 0x0452, 40);    // a service advertisement
const Bytes kNbpLookupReply = Ddp(2, Concat({{0x31, 0x07}, Payload(30)}));
const Bytes kNbpLookup = Ddp(2, Concat({{0x21, 0x07}, Payload(30)}));
// ATP: control, bitmap, TID (2), user bytes (4), then data; byte 17 of the DDP frame is the first
// user byte and byte 21 the first data byte.
Bytes Atp(std::uint8_t control, std::uint8_t user0, std::uint8_t data0) {
    return Ddp(3, Concat({{control, 0x01, 0x00, 0x07, user0, 0x00, 0x00, 0x00, data0}, Payload(40)}));
}

std::vector<Case> Cases() {
    const Options ipx_on{.ipx = 1};
    const Options http_only{.http_only = 1};
    const Options ipx_http_only{.ipx = 1, .http_only = 1};
    const Options no_apple_talk{.apple_talk = 0};
    return {
        // Ethernet II
        {"ip_1514_kept_whole", Medium::Ethernet, Ether(0x0800, kIp1500), kWhole},
        {"ip_short_lookahead_kept_whole", Medium::Ethernet, Ether(0x0800, kIp1500), kWhole, {}, 10},
        {"arp_keeps_four_bytes", Medium::Ethernet, Ether(0x0806, Payload(28)), 4},
        {"arp_http_only_dropped", Medium::Ethernet, Ether(0x0806, Payload(28)), 0, http_only},
        {"ip_http_only_kept", Medium::Ethernet, Ether(0x0800, kIp1500), kWhole, http_only},
        {"ipx_off_dropped", Medium::Ethernet, Ether(0x8137, kIpxPlain), 0},
        {"ipx_keeps_header_and_30", Medium::Ethernet, Ether(0x8137, kIpxPlain), 60, ipx_on},
        {"ipx_service_advertisement_whole", Medium::Ethernet, Ether(0x8137, kIpxSap), kWhole, ipx_on},
        {"ipx_short_lookahead_whole", Medium::Ethernet, Ether(0x8137, kIpxPlain), kWhole, ipx_on, 29},
        {"ipx_http_only_dropped", Medium::Ethernet, Ether(0x8137, kIpxSap), 0, ipx_http_only},
        {"apple_talk_nbp_reply_whole", Medium::Ethernet, Ether(0x809B, kNbpLookupReply), kWhole},
        {"apple_talk_off_dropped", Medium::Ethernet, Ether(0x809B, kNbpLookupReply), 0, no_apple_talk},
        {"apple_talk_http_only_dropped", Medium::Ethernet, Ether(0x809B, kNbpLookupReply), 0, http_only},
        // 802.3 and 802.2
        {"raw_ipx_off_dropped", Medium::Ethernet, Ether8023(kIpxSap), 0},
        {"raw_ipx_service_advertisement", Medium::Ethernet, Ether8023(kIpxSap), kWhole, ipx_on},
        {"raw_ipx_plain", Medium::Ethernet, Ether8023(kIpxPlain), 60, ipx_on},
        {"raw_ipx_http_only_dropped", Medium::Ethernet, Ether8023(kIpxPlain), 0, ipx_http_only},
        {"llc_two_bytes_available_whole", Medium::Ethernet, Ether8023(Payload(40)), kWhole, {}, 3},
        {"llc_ip_after_ui_control", Medium::Ethernet, Ether8023(Concat({Llc(0x06, 0x06, 0x03), Ipv4(kLocal2, kRemote2, 8)})), kWhole},
        {"llc_ipx_after_ui_control", Medium::Ethernet, Ether8023(Concat({Llc(0xE0, 0xE0, 0x03), kIpxPlain})), 3 + 60, ipx_on},
        {"llc_ipx_after_two_byte_control", Medium::Ethernet, Ether8023(Concat({Llc(0xE0, 0xE0, 0x00), {0x00}, kIpxPlain})), 4 + 60, ipx_on},
        {"llc_ipx_http_only_dropped", Medium::Ethernet, Ether8023(Concat({Llc(0xE0, 0xE0, 0x03), kIpxPlain})), 0, ipx_http_only},
        {"llc_group_dsap_bit_ignored", Medium::Ethernet, Ether8023(Concat({Llc(0x07, 0x06, 0x03), Ipv4(kLocal2, kRemote2, 8)})), kWhole},
        {"llc_other_sap_four_bytes", Medium::Ethernet, Ether8023(Concat({Llc(0x42, 0x42, 0x03), Payload(35)})), 4},
        {"llc_other_sap_http_only_dropped", Medium::Ethernet, Ether8023(Concat({Llc(0xF0, 0xF0, 0x00), Payload(35)})), 0, http_only},
        // SNAP
        {"snap_ip_whole", Medium::Ethernet, Ether8023(Concat({Snap(0x0800), Ipv4(kLocal2, kRemote2, 8)})), kWhole},
        {"snap_ip_http_only_whole", Medium::Ethernet, Ether8023(Concat({Snap(0x0800), Ipv4(kLocal2, kRemote2, 8)})), kWhole, http_only},
        {"snap_short_whole", Medium::Ethernet, Ether8023(Concat({Snap(0x80F3), Payload(20)})), kWhole, {}, 9},
        {"snap_unknown_type_nine_bytes", Medium::Ethernet, Ether8023(Concat({Snap(0x80F3), Payload(20)})), 9},
        {"snap_unknown_type_http_only_dropped", Medium::Ethernet, Ether8023(Concat({Snap(0x80F3), Payload(20)})), 0, http_only},
        {"snap_ipx_plain", Medium::Ethernet, Ether8023(Concat({Snap(0x8137), kIpxPlain})), 8 + 60, ipx_on},
        {"snap_ipx_off_dropped", Medium::Ethernet, Ether8023(Concat({Snap(0x8137), kIpxPlain})), 0},
        {"snap_nbp_lookup_reply_whole", Medium::Ethernet, Ether8023(Concat({Snap(0x809B), kNbpLookupReply})), kWhole},
        {"snap_nbp_lookup_ddp_header", Medium::Ethernet, Ether8023(Concat({Snap(0x809B), kNbpLookup})), 8 + 13},
        // AppleTalk DDP types
        {"ddp_short_whole", Medium::Ethernet, Ether(0x809B, kNbpLookup), kWhole, {}, 13},
        {"nbp_short_whole", Medium::Ethernet, Ether(0x809B, kNbpLookup), kWhole, {}, 14},
        {"atp_login_whole", Medium::Ethernet, Ether(0x809B, Atp(0x41, 2, 18)), kWhole},
        {"atp_login_cont_whole", Medium::Ethernet, Ether(0x809B, Atp(0x01, 2, 19)), kWhole},
        {"atp_other_command_ddp_header", Medium::Ethernet, Ether(0x809B, Atp(0x01, 2, 20)), 13},
        {"atp_other_function_ddp_header", Medium::Ethernet, Ether(0x809B, Atp(0x01, 3, 18)), 13},
        {"atp_response_23", Medium::Ethernet, Ether(0x809B, Atp(0x02, 2, 18)), 23},
        {"atp_release_ddp_header", Medium::Ethernet, Ether(0x809B, Atp(0x03, 2, 18)), 13},
        {"atp_top_bits_only_ddp_header", Medium::Ethernet, Ether(0x809B, Atp(0x40, 2, 18)), 13},
        {"atp_short_whole", Medium::Ethernet, Ether(0x809B, Atp(0x01, 2, 18)), kWhole, {}, 22},
        {"ddp_echo_header", Medium::Ethernet, Ether(0x809B, Ddp(4, Payload(20))), 13},
        // Token Ring and FDDI
        {"token_ring_snap_ip_whole", Medium::TokenRing, Tr(0x40, Concat({Snap(0x0800), Ipv4(kLocal2, kRemote2, 8)})), kWhole},
        {"token_ring_other_sap", Medium::TokenRing, Tr(0x41, Concat({Llc(0xF0, 0xF0, 0x03), Payload(20)})), 4},
        {"token_ring_mac_frame_dropped", Medium::TokenRing, Tr(0x01, Concat({Snap(0x0800), Ipv4(kLocal2, kRemote2, 8)})), 0},
        {"token_ring_reserved_frame_dropped", Medium::TokenRing, Tr(0xC0, Concat({Snap(0x0800), Ipv4(kLocal2, kRemote2, 8)})), 0},
        {"fddi_llc_snap_ip_whole", Medium::Fddi, Fddi(0x50, Concat({Snap(0x0800), Ipv4(kLocal2, kRemote2, 8)})), kWhole},
        {"fddi_llc_priority_bits_ignored", Medium::Fddi, Fddi(0xD7, Concat({Llc(0xF0, 0xF0, 0x03), Payload(20)})), 4},
        {"fddi_smt_frame_dropped", Medium::Fddi, Fddi(0x41, Concat({Snap(0x0800), Ipv4(kLocal2, kRemote2, 8)})), 0},
        {"fddi_ipx_snap", Medium::Fddi, Fddi(0x50, Concat({Snap(0x8137), kIpxSap})), kWhole, ipx_on},
    };
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CaptureFilterTable : public testing::TestWithParam<Case> {};

TEST_P(CaptureFilterTable, keeps_what_the_engine_needs) {
    const Case& c = GetParam();
    const FilterRun run = Filter(c.medium, HeaderSize(c.medium), c.frame, c.lookahead, c.options);
    const std::uint32_t expected = c.expected == kWhole ? run.packet_size : c.expected;
    EXPECT_EQ(run.result.count, expected);
    EXPECT_EQ(run.result.key, 0u) << "no key without MultiCPU 2";
}

INSTANTIATE_TEST_SUITE_P(Frames, CaptureFilterTable, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(CaptureFilter, ipx_count_may_exceed_the_packet_the_caller_caps_it) {
    const Bytes frame = Ether(0x8137, Ipx(kMacA, 0x0452, kMacB, 0x4003, 1));
    const FilterRun run = Filter(Medium::Ethernet, 14, frame, kAll, {.ipx = 1});
    EXPECT_EQ(run.packet_size, 31u);
    EXPECT_EQ(run.result.count, 60u);
}

TEST(CaptureFilter, header_too_short_for_the_medium_drops_the_frame) {
    DriverSettings settings;
    const Bytes frame = Ether(0x0800, kIp1500);
    const std::span<const std::uint8_t> all(frame);
    for (Medium medium : {Medium::Ethernet, Medium::TokenRing, Medium::Fddi}) {
        settings.medium = medium;
        const std::size_t short_header = HeaderSize(medium) - 1;
        EXPECT_EQ(CaptureFilter(settings, kLocal, all.first(short_header), all.subspan(14, 100), 1500).count, 0u);
    }
}

// With MultiCPU 2 the key picks the buffer set: by the local end's address for IP, by the smaller
// address read as a little-endian number otherwise.
struct KeyCase {
    std::string name;
    Medium medium;
    Bytes frame;
    std::uint32_t key;
    std::size_t lookahead = kAll;
};

std::vector<KeyCase> KeyCases() {
    const Mac ends_odd{0x00, 0x00, 0x00, 0x00, 0x00, 0x03};
    const Mac ends_even_larger_top{0x00, 0x00, 0x00, 0x00, 0x01, 0x02};
    // Node bytes 2-5 as little-endian numbers: 0x03010000 and 0x02000000.
    const Mac odd_node{0x02, 0x00, 0x00, 0x00, 0x01, 0x03};
    const Mac even_node{0x02, 0x00, 0x00, 0x00, 0x00, 0x02};
    return {
        {"local_dot3_to_remote", Medium::Ethernet, Ether(0x0800, Ipv4(kLocal3, kRemote2, 8)), 1},
        {"remote_to_local_dot3", Medium::Ethernet, Ether(0x0800, Ipv4(kRemote2, kLocal3, 8)), 1},
        {"local_dot2_to_remote_dot3", Medium::Ethernet, Ether(0x0800, Ipv4(kLocal2, kRemote3, 8)), 0},
        {"remote_dot3_to_local_dot2", Medium::Ethernet, Ether(0x0800, Ipv4(kRemote3, kLocal2, 8)), 0},
        // Neither end local: the smaller little-endian number is 10.0.0.6 (0x0600000A), not 9.0.0.7.
        {"two_remotes_little_endian_order", Medium::Ethernet, Ether(0x0800, Ipv4({9, 0, 0, 7}, {10, 0, 0, 6}, 8)), 0},
        {"two_remotes_reversed", Medium::Ethernet, Ether(0x0800, Ipv4({10, 0, 0, 6}, {9, 0, 0, 7}, 8)), 0},
        {"two_locals_smaller", Medium::Ethernet, Ether(0x0800, Ipv4(kLocal3, {192, 168, 1, 5}, 8)), 1},
        // Short IP on Ethernet keeps the hardware-address key.
        {"short_ip_keeps_hardware_key", Medium::Ethernet, Concat({EthernetHeader(ends_odd, ends_odd, 0x0800), Ipv4(kLocal2, kRemote2, 8)}), 1, 10},
        // Hardware addresses: bytes 2-5 as little-endian numbers, 0x03000000 and 0x02010000.
        {"arp_smaller_hardware_address", Medium::Ethernet, Concat({EthernetHeader(ends_odd, ends_even_larger_top, 0x0806), Payload(28)}), 0},
        {"arp_both_odd", Medium::Ethernet, Concat({EthernetHeader(ends_odd, ends_odd, 0x0806), Payload(28)}), 1},
        {"ipx_nodes", Medium::Ethernet, Concat({EthernetHeader(kMacA, kMacA, 0x8137), Ipx(odd_node, 0x4000, even_node, 0x4001, 10)}), 0},
        {"ipx_nodes_odd", Medium::Ethernet, Concat({EthernetHeader(kMacA, kMacA, 0x8137), Ipx(odd_node, 0x4000, odd_node, 0x4001, 10)}), 1},
        {"apple_talk_always_set_1", Medium::Ethernet, Concat({EthernetHeader(ends_odd, ends_odd, 0x809B), kNbpLookupReply}), 0},
        {"token_ring_short_ip_no_hardware_key", Medium::TokenRing, Concat({TokenRingHeader(0x40, ends_odd, ends_odd), Snap(0x0800), Ipv4(kLocal3, kRemote2, 8)}), 0, 20},
        {"token_ring_ip_local_end", Medium::TokenRing, Concat({TokenRingHeader(0x40, kMacA, kMacA), Snap(0x0800), Ipv4(kRemote2, kLocal3, 8)}), 1},
    };
}

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class CaptureFilterKey : public testing::TestWithParam<KeyCase> {};

TEST_P(CaptureFilterKey, routes_both_directions_alike) {
    const KeyCase& c = GetParam();
    const Options options{.ipx = 1, .multi_cpu = 2};
    EXPECT_EQ(Filter(c.medium, HeaderSize(c.medium), c.frame, c.lookahead, options).result.key, c.key);
}

INSTANTIATE_TEST_SUITE_P(Frames, CaptureFilterKey, testing::ValuesIn(KeyCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace driver
