// Writes the seed corpus of the decoder's fuzz target from the project's own frame generator:
//   decode_corpus_generator <folder>     (normally fuzz/corpus/decode)
// One small file per case, named by what it holds.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/decode/decode_fuzz_input.h"
#include "tests/engine/decode/frames/frame_builder.h"

namespace {

using namespace test_frames;

Bytes Input(uint8_t settings, const std::vector<Bytes>& frames) {
    return decode_fuzz::Join(settings, frames);
}

const Mac kHostMac = MacOf(0x10);
const Mac kRouterMac = MacOf(0x01);
const Mac kPeerMac = MacOf(0x20);
const Mac kBroadcast{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const uint32_t kHost = Ip(192, 168, 1, 10);
const uint32_t kPeer = Ip(192, 168, 1, 20);
const uint32_t kSite = Ip(93, 184, 216, 34);

std::vector<Bytes> WebConversation() {
    const Bytes get = Text("GET /index.html HTTP/1.0\r\nHost: www.example.com\r\n\r\n");
    const Bytes reply = Text("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html></html>");
    return {
        TcpFrame(kRouterMac, kHostMac, kHost, kSite, 1050, 80, kSyn),
        TcpFrame(kHostMac, kRouterMac, kSite, kHost, 80, 1050, kSyn | kAck),
        TcpFrame(kRouterMac, kHostMac, kHost, kSite, 1050, 80, kAck),
        TcpFrame(kRouterMac, kHostMac, kHost, kSite, 1050, 80, kAck | kPsh, get),
        TcpFrame(kHostMac, kRouterMac, kSite, kHost, 80, 1050, kAck | kPsh, reply),
        TcpFrame(kRouterMac, kHostMac, kHost, kSite, 1050, 80, kFin | kAck),
    };
}

Bytes DnsReply() {
    return Bytes{0x12, 0x34, 0x81, 0x80, 0, 1, 0, 1, 0, 0, 0, 0,
                 3, 'w', 'w', 'w', 7, 'e', 'x', 'a', 'm', 'p', 'l', 'e', 3, 'c', 'o', 'm', 0,
                 0, 1, 0, 1, 0xC0, 0x0C, 0, 1, 0, 1, 0, 0, 0x0E, 0x10, 0, 4, 93, 184, 216, 34};
}

Bytes NbpReply() { return Bytes{0x31, 0x0D, 0xFF, 0x59, 0x2B, 0xFE, 0x00, 1, 'M', 11, 'w', 'o', 'r', 'k', 's', 't', 'a', 't', 'i', 'o', 'n', 1, '*'}; }

Bytes SapReply() {
    Bytes b{0x00, 0x02, 0x00, 0x04};
    Bytes name = Text("FILESERVER");
    name.resize(48, 0);
    b.insert(b.end(), name.begin(), name.end());
    b.insert(b.end(), {0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0x04, 0x51, 0, 1});
    return b;
}

std::vector<std::pair<std::string, Bytes>> Seeds() {
    const Bytes data = Text("payload bytes");
    const Bytes ip_udp = Ipv4(kHost, kSite, 17, Udp(1050, 53, data));
    const Bytes ipx = Ipx(4, {1, kPeerMac, 0x0452}, {2, kHostMac, 0x4003}, SapReply());
    const Bytes ddp = Ddp(2, 0xFE, 2, NbpReply());
    const Bytes routing{0x06, 0x30, 0x00, 0x11, 0x00, 0x20};
    std::vector<std::pair<std::string, Bytes>> seeds = {
        {"ethernet_web_conversation", Input(decode_fuzz::kAdapterAddressKnown, WebConversation())},
        {"ethernet_dns_reply", Input(0, {UdpFrame(kHostMac, kRouterMac, kSite, kHost, 53, 1050, DnsReply())})},
        {"ethernet_local_dns_not_counted",
         Input(decode_fuzz::kIntranetNotCounted, {UdpFrame(kHostMac, kPeerMac, kPeer, kHost, 53, 1050, DnsReply())})},
        {"ethernet_icmp_echo", Input(0, {EthernetII(kRouterMac, kHostMac, kTypeIp, Ipv4(kHost, kSite, 1, Icmp(8, 0, data)))})},
        {"ethernet_other_ip", Input(0, {EthernetII(kRouterMac, kHostMac, kTypeIp, Ipv4(kHost, kSite, 47, data))})},
        {"ethernet_ipx_sap", Input(0, {EthernetII(kBroadcast, kPeerMac, kTypeIpx, ipx)})},
        {"ethernet_spx", Input(0, {EthernetII(kPeerMac, kHostMac, kTypeIpx,
                                             Ipx(5, {1, kPeerMac, 0x0451}, {2, kHostMac, 0x4003}, data))})},
        {"ethernet_appletalk_nbp_reply", Input(0, {EthernetII(kHostMac, kPeerMac, kTypeAppleTalk, ddp)})},
        {"raw_ipx", Input(0, {Ethernet8023(kBroadcast, kPeerMac, ipx)})},
        {"llc_ip", Input(0, {Ethernet8023(kRouterMac, kHostMac, Join({Llc(0x06), ip_udp}))})},
        {"snap_appletalk", Input(0, {Ethernet8023(kHostMac, kPeerMac, Join({Snap(kTypeAppleTalk), ddp}))})},
        {"llc_unknown_dsap", Input(0, {Ethernet8023(kRouterMac, kHostMac, Join({Llc(0x42), data}))})},
        {"token_ring_routed_tcp",
         Input(1, {TokenRing(0x40, kRouterMac, kHostMac, routing,
                            Join({Snap(kTypeIp), Ipv4(kHost, kSite, 6, Tcp(1050, 80, kAck, data))}))})},
        {"fddi_udp", Input(2, {Fddi(0x50, kRouterMac, kHostMac, Join({Snap(kTypeIp), ip_udp}))})},
        {"http_only_mix", Input(decode_fuzz::kHttpOnly,
                               {WebConversation()[3], EthernetII(kBroadcast, kPeerMac, kTypeIpx, ipx)})},
        {"ipx_and_appletalk_off", Input(decode_fuzz::kIpxOff | decode_fuzz::kAppleTalkOff,
                                       {EthernetII(kBroadcast, kPeerMac, kTypeIpx, ipx),
                                        EthernetII(kHostMac, kPeerMac, kTypeAppleTalk, ddp)})},
        {"unfetched_data", Input(0, {EthernetII(kRouterMac, kHostMac, kTypeIp, Bytes(40, 0))})},
        {"tcp_reset", Input(0, {TcpFrame(kRouterMac, kHostMac, kHost, kSite, 1050, 80, kRst)})},
        {"block_only", Input(decode_fuzz::kBlockOnly, WebConversation())},
    };
    // Frames cut inside their headers.
    const Bytes whole = WebConversation()[3];
    for (size_t cut : {13u, 17u, 33u, 40u, 53u}) {
        seeds.emplace_back("cut_at_" + std::to_string(cut), Input(0, {Bytes(whole.begin(), whole.begin() + cut)}));
    }
    return seeds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const auto& [name, bytes] : Seeds()) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
            return 1;
        }
    }
    return 0;
}
