#include "bench/throughput/bench_captures.h"

#include <pcap/pcap.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "tests/engine/decode/frames/frame_builder.h"
#include "tests/fixtures/office_lan/busy_office.h"
#include "tests/fixtures/office_lan/pcap_file.h"
#include "tests/support/shared_captures.h"

namespace bench {
namespace {

using namespace test_frames;

constexpr std::uint64_t kSecond = 1'000'000;
// 2026-03-02 08:30:00 UTC, where the generated captures begin.
constexpr std::uint64_t kStartMicros = 1772440200 * kSecond;

struct Sentinel {
    Mac from;
    Mac to;
    std::uint32_t from_ip;
    std::uint32_t to_ip;
};

// Documentation addresses; the smaller end's last byte picks the buffer set (odd: set 2).
Sentinel SentinelOf(int sentinel) {
    if (sentinel == 0) {
        return {{0x02, 0x00, 0x00, 0x00, 0xE2, 0x04}, {0x02, 0x00, 0x00, 0x00, 0xE2, 0x06}, Ip(192, 0, 2, 4),
                Ip(192, 0, 2, 6)};
    }
    return {{0x02, 0x00, 0x00, 0x00, 0xE2, 0x01}, {0x02, 0x00, 0x00, 0x00, 0xE2, 0x02}, Ip(192, 0, 2, 1),
            Ip(192, 0, 2, 2)};
}

bool AppendSentinels(office_lan::PcapStream& out, std::uint64_t micros) {
    for (int i = 0; i < kSentinels; ++i) {
        const Sentinel s = SentinelOf(i);
        const Bytes frame = EthernetII(s.to, s.from, kTypeIp, Ipv4(s.from_ip, s.to_ip, 17, Udp(9, 9, Text("end of capture"))));
        if (!out.Append(micros + static_cast<std::uint64_t>(i), frame)) return false;
    }
    return true;
}

Bytes Payload(std::mt19937& rng, std::size_t max) {
    Bytes b(rng() % max);
    for (std::uint8_t& byte : b) byte = static_cast<std::uint8_t>('a' + rng() % 26);
    return b;
}

// A LAN of local hosts in 10.0.0.0/8 talking to remote sites in 198.18.0.0/15, mostly web
// conversations, with mail, DNS, NetBIOS broadcasts and ICMP; every conversation picks its host
// and site at random.
std::vector<Bytes> Mix(std::size_t count, std::uint32_t hosts, std::uint32_t sites) {
    std::mt19937 rng(20261217);
    const Mac router = MacOf(0x01);
    const std::uint32_t dns_server = Ip(10, 0, 0, 1);
    std::vector<Bytes> frames;
    frames.reserve(count + 8);
    while (frames.size() < count) {
        const std::uint32_t h = rng() % hosts;
        const Mac host_mac{0x00, 0x50, 0x56, 0x00, static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h)};
        const std::uint32_t host = Ip(10, 1, static_cast<std::uint8_t>(h / 250), static_cast<std::uint8_t>(h % 250 + 2));
        const std::uint32_t s = rng() % sites;
        const std::uint32_t site = Ip(198, static_cast<std::uint8_t>(18 + (s >> 16 & 1)), static_cast<std::uint8_t>(s >> 8),
                                      static_cast<std::uint8_t>(s));
        const auto port = static_cast<std::uint16_t>(1025 + rng() % 60000);
        const std::uint32_t r = rng() % 100;
        if (r < 60) {
            const Bytes get = Text("GET /index.html HTTP/1.1\r\nHost: site" + std::to_string(s) +
                                   ".example\r\nAccept: */*\r\n\r\n");
            frames.push_back(EthernetII(router, host_mac, kTypeIp, Ipv4(host, site, 6, Tcp(port, 80, kSyn, {}))));
            frames.push_back(EthernetII(host_mac, router, kTypeIp, Ipv4(site, host, 6, Tcp(80, port, kSyn | kAck, {}))));
            frames.push_back(EthernetII(router, host_mac, kTypeIp, Ipv4(host, site, 6, Tcp(port, 80, kAck | kPsh, get))));
            for (int i = 0; i < 5; ++i) {
                frames.push_back(EthernetII(host_mac, router, kTypeIp,
                                            Ipv4(site, host, 6, Tcp(80, port, kAck, Payload(rng, 1400)))));
            }
            frames.push_back(EthernetII(router, host_mac, kTypeIp, Ipv4(host, site, 6, Tcp(port, 80, kAck | kFin, {}))));
        } else if (r < 75) {
            frames.push_back(EthernetII(router, host_mac, kTypeIp,
                                        Ipv4(host, site, 6, Tcp(port, 25, kAck | kPsh, Payload(rng, 600)))));
        } else if (r < 90) {
            frames.push_back(EthernetII(MacOf(0x02), host_mac, kTypeIp, Ipv4(host, dns_server, 17, Udp(port, 53, Payload(rng, 40)))));
            frames.push_back(EthernetII(host_mac, MacOf(0x02), kTypeIp, Ipv4(dns_server, host, 17, Udp(53, port, Payload(rng, 200)))));
        } else if (r < 95) {
            frames.push_back(EthernetII(MacOf(0xFF), host_mac, kTypeIp,
                                        Ipv4(host, Ip(10, 255, 255, 255), 17, Udp(137, 137, Payload(rng, 50)))));
        } else {
            frames.push_back(EthernetII(router, host_mac, kTypeIp, Ipv4(host, site, 1, Icmp(8, 0, Payload(rng, 56)))));
        }
    }
    frames.resize(count);
    return frames;
}

struct TimedRecord {
    std::uint64_t micros;
    std::uint32_t wire_length;
    Bytes bytes;
};

// The frames of one shared capture, when libpcap reads it as Ethernet.
std::vector<TimedRecord> ReadEthernet(const std::filesystem::path& path) {
    std::vector<TimedRecord> records;
    char error[PCAP_ERRBUF_SIZE] = {};
    pcap_t* file = pcap_open_offline(path.c_str(), error);
    if (file == nullptr) return records;
    if (pcap_datalink(file) == DLT_EN10MB) {
        pcap_pkthdr* header = nullptr;
        const u_char* data = nullptr;
        while (pcap_next_ex(file, &header, &data) == 1) {
            records.push_back({static_cast<std::uint64_t>(header->ts.tv_sec) * kSecond + static_cast<std::uint64_t>(header->ts.tv_usec),
                               header->len, Bytes(data, data + header->caplen)});
        }
    }
    pcap_close(file);
    return records;
}

}  // namespace

engine::ConnectionKey SentinelKey(int sentinel) {
    const Sentinel s = SentinelOf(sentinel);
    engine::ConnectionKey key{};
    std::memcpy(key.hw_address1, s.from.data(), 6);
    std::memcpy(key.hw_address2, s.to.data(), 6);
    key.address1 = s.from_ip;  // already the first end: the smaller address
    key.address2 = s.to_ip;
    key.kind = engine::frame_kind::kUdp;
    key.service_port = 9;
    return key;
}

std::optional<CaptureFile> WriteOfficeCapture(const std::filesystem::path& path, std::uint64_t frames,
                                              int workstations, int sites) {
    office_lan::BusyOfficeShape shape;
    shape.frames = frames;
    shape.workstations = workstations;
    shape.sites = sites;
    std::uint64_t last = 0;
    // One stream from the header to the sentinels, so that the path may be a pipe.
    office_lan::PcapStream out(path.string());
    if (!office_lan::WriteBusyOfficeFrames(out, shape, &last) || !AppendSentinels(out, last + 1000) || !out.Close())
        return std::nullopt;
    return CaptureFile{path, frames + kSentinels,
                       "busy office, " + std::to_string(workstations) + " workstations, " + std::to_string(sites) + " sites"};
}

std::optional<CaptureFile> WriteMixCapture(const std::filesystem::path& path, std::uint64_t frames,
                                           std::uint32_t hosts, std::uint32_t sites) {
    office_lan::PcapStream out(path.string());
    std::uint64_t micros = kStartMicros;
    for (const Bytes& frame : Mix(static_cast<std::size_t>(frames), hosts, sites)) {
        if (!out.Append(micros, frame)) return std::nullopt;
        micros += 100;
    }
    if (!AppendSentinels(out, micros) || !out.Close()) return std::nullopt;
    return CaptureFile{path, frames + kSentinels,
                       "new-identity mix, " + std::to_string(hosts) + " hosts, " + std::to_string(sites) + " sites"};
}

std::optional<CaptureFile> WriteSharedCapture(const std::filesystem::path& path, std::uint64_t frames) {
    const std::filesystem::path dir = test_support::SharedCapturesDir();
    if (dir.empty()) return std::nullopt;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".pcap") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    // One pass: every Ethernet capture after the other, each moved to begin where the one before
    // ended; then the pass again and again, each a little later than the one before.
    std::vector<TimedRecord> pass;
    std::size_t used = 0;
    std::uint64_t at = 0;
    for (const std::filesystem::path& file : files) {
        std::vector<TimedRecord> records = ReadEthernet(file);
        if (records.empty()) continue;
        ++used;
        const std::uint64_t first = records.front().micros;
        std::uint64_t last = at;
        for (TimedRecord& r : records) {
            r.micros = at + (r.micros >= first ? r.micros - first : 0);
            last = std::max(last, r.micros);
            pass.push_back(std::move(r));
        }
        at = last + kSecond;
    }
    if (pass.empty()) return std::nullopt;
    const std::uint64_t passes = (frames + pass.size() - 1) / pass.size();
    office_lan::PcapStream out(path.string());
    std::uint64_t micros = kStartMicros;
    for (std::uint64_t p = 0; p < passes; ++p) {
        for (const TimedRecord& r : pass) {
            if (!out.Append(micros + r.micros, r.bytes, r.wire_length)) return std::nullopt;
        }
        micros += at;
    }
    if (!AppendSentinels(out, micros) || !out.Close()) return std::nullopt;
    return CaptureFile{path, passes * pass.size() + kSentinels,
                       "shared Ethernet captures (" + std::to_string(used) + " files, " + std::to_string(pass.size()) +
                           " frames) concatenated " + std::to_string(passes) + " times"};
}

}  // namespace bench
