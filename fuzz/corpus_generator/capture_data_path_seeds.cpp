// Seeds of the capture data path target: frames of each medium and protocol the capture filter
// tells apart, with the settings byte and look-ahead length that reach each of its branches.

#include "fuzz/corpus_generator/capture_data_path_seeds.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Settings byte bits (see fuzz/capture_data_path).
constexpr std::uint8_t kTokenRing = 0x01;
constexpr std::uint8_t kFddi = 0x02;
constexpr std::uint8_t kIpx = 0x04;
constexpr std::uint8_t kAppleTalk = 0x08;
constexpr std::uint8_t kHttpOnly = 0x10;
constexpr std::uint8_t kMultiCpu = 0x20;
constexpr std::uint8_t kDiagnosticLookahead = 0x40;
constexpr std::uint8_t kDiagnosticWhole = 0x80;
constexpr std::uint16_t kWholeLookahead = 0xFFFF;

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes Fill(std::size_t size) {
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(i + 1);
    return out;
}

Bytes Be16(std::size_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }

const Bytes kDestination{0x00, 0x10, 0x20, 0x30, 0x40, 0x03};
const Bytes kSource{0x00, 0x10, 0x20, 0x30, 0x40, 0x06};

Bytes Ethernet(std::size_t type_or_length) { return Cat({kDestination, kSource, Be16(type_or_length)}); }

// IPv4 from 192.168.1.3 to 10.0.0.2 with `payload` bytes.
Bytes Ip(std::size_t payload) {
    return Cat({{0x45, 0x00}, Be16(20 + payload), {0, 0, 0, 0, 0x40, 0x11, 0, 0, 192, 168, 1, 3, 10, 0, 0, 2}, Fill(payload)});
}

Bytes Ipx(std::uint16_t source_socket) {
    return Cat({{0xFF, 0xFF, 0x00, 0x40, 0x00, 0x04, 0, 0, 0, 1}, kDestination, {0x04, 0x52, 0, 0, 0, 2},
                kSource, Be16(source_socket), Fill(34)});
}

Bytes Ddp(std::uint8_t type, const Bytes& rest) {
    return Cat({{0x00, static_cast<std::uint8_t>(13 + rest.size()), 0, 0, 0, 1, 0, 2, 5, 6, 0xFD, 0xFE, type}, rest});
}

const Bytes kSnapIp{0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00};
const Bytes kSnapAppleTalk{0xAA, 0xAA, 0x03, 0x08, 0x00, 0x07, 0x80, 0x9B};

Bytes Input(std::uint8_t settings, std::uint16_t lookahead, const Bytes& frame) {
    return Cat({{settings, static_cast<std::uint8_t>(lookahead), static_cast<std::uint8_t>(lookahead >> 8)}, frame});
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> CaptureDataPathSeeds() {
    const Bytes ipx_sap = Ipx(0x0452);
    const Bytes nbp_reply = Ddp(2, Cat({{0x31, 0x07}, Fill(30)}));
    const Bytes atp_login = Ddp(3, Cat({{0x41, 0x01, 0x00, 0x07, 0x02, 0, 0, 0, 18}, Fill(30)}));
    const Bytes token_ring = Cat({{0x10, 0x40}, kDestination, {0x80, 0x10, 0x20, 0x30, 0x40, 0x06},
                                  {0x04, 0x30, 0x12, 0x34}, kSnapIp, Ip(40)});
    return {
        {"ethernet_ip_whole", Input(kAppleTalk, kWholeLookahead, Cat({Ethernet(0x0800), Ip(100)}))},
        {"ethernet_ip_short_lookahead", Input(kAppleTalk, 40, Cat({Ethernet(0x0800), Ip(900)}))},
        {"ethernet_arp", Input(kAppleTalk, kWholeLookahead, Cat({Ethernet(0x0806), Fill(28)}))},
        {"ethernet_arp_http_only", Input(kHttpOnly, kWholeLookahead, Cat({Ethernet(0x0806), Fill(28)}))},
        {"ethernet_ipx_service_advertisement", Input(kIpx, kWholeLookahead, Cat({Ethernet(0x8137), ipx_sap}))},
        {"raw_ipx", Input(kIpx, kWholeLookahead, Cat({Ethernet(ipx_sap.size()), Ipx(0x4003)}))},
        {"llc_other_sap", Input(0, kWholeLookahead, Cat({Ethernet(40), {0x42, 0x42, 0x03}, Fill(37)}))},
        {"snap_nbp_lookup_reply", Input(kAppleTalk, kWholeLookahead, Cat({Ethernet(8 + nbp_reply.size()), kSnapAppleTalk, nbp_reply}))},
        {"atp_login", Input(kAppleTalk, kWholeLookahead, Cat({Ethernet(0x809B), atp_login}))},
        {"token_ring_routed_snap_ip", Input(kTokenRing | kMultiCpu, kWholeLookahead, token_ring)},
        {"fddi_llc", Input(kFddi, kWholeLookahead, Cat({{0x50}, kDestination, kSource, {0xF0, 0xF0, 0x03}, Fill(30)}))},
        {"multi_cpu_ip_local_end", Input(kMultiCpu, kWholeLookahead, Cat({Ethernet(0x0800), Ip(60)}))},
        {"diagnostic_lookahead", Input(kDiagnosticLookahead, 2, Cat({Ethernet(0x0806), Fill(2000)}))},
        {"diagnostic_whole_frame_too_long_to_transfer", Input(kDiagnosticWhole, 100, Cat({Ethernet(0x0806), Fill(1600)}))},
        {"record_too_long_for_a_block", Input(kDiagnosticWhole, 100, Cat({Ethernet(0x0806), Fill(8200)}))},
        {"block_filled_by_three", Input(0, kWholeLookahead, Cat({Ethernet(0x0800), Ip(1480)}))},
    };
}
