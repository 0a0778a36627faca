// The whole monitor's throughput on one large capture, against other tools on the same file in
// the same run: vtlsrv plays the capture unpaced as its offline adapter and the engine, started
// in this process as its host starts it, reads and decodes it from the capture device; then
// `tshark -q -z conv,ip` and `ndpiReader -q` each read the same file. Each is timed as a whole
// run, start-up included, and the rates are printed with the engine's rate as a ratio to each.
//
// The capture is generated here (not kept): a LAN of local hosts in 10.0.0.0/8 talking to
// remote sites in the benchmarking range 198.18.0.0/15, mostly web conversations, with mail,
// DNS, NetBIOS broadcasts and ICMP, and a sentinel frame at the end; the engine has decoded the
// whole file once it has counted the sentinel. The engine runs with the settings of a foreign
// capture (no name queries, no route tracing, no block messages) and, where the process may,
// in a network namespace of its own.
//
//   engine_throughput_bench [--frames N] [--hosts N] [--sites N] [--keep DIR]

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dblib/vtldbase_schema.h"
#include "engine/core/connection_tables_seam.h"
#include "engine/core/engine_lifecycle.h"
#include "engine/core/engine_load.h"
#include "engine/tables/connection_table.h"
#include "include/capture/device_protocol.h"
#include "platform/capture/offline_settings.h"
#include "platform/fs/machine_root.h"
#include "platform/process/child_process.h"
#include "platform/registry/registry.h"
#include "tests/engine/decode/frames/frame_builder.h"
#include "tests/engine/decode/frames/pcap_frames.h"

namespace {

using namespace test_frames;
using Clock = std::chrono::steady_clock;
using platform::process::ChildProcess;

constexpr std::size_t kDefaultFrames = 400000;
constexpr int kDefaultHosts = 2000;
constexpr int kDefaultSites = 50000;
// Bounds that only keep a broken run from hanging.
constexpr std::chrono::seconds kServeLimit{30};
constexpr std::chrono::minutes kRunLimit{30};

const Mac kSentinelFrom = {0x02, 0x00, 0x00, 0x00, 0xE2, 0x01};
const Mac kSentinelTo = {0x02, 0x00, 0x00, 0x00, 0xE2, 0x02};

Bytes Payload(std::mt19937& rng, std::size_t max) {
    Bytes b(rng() % max);
    for (std::uint8_t& byte : b) byte = static_cast<std::uint8_t>('a' + rng() % 26);
    return b;
}

std::vector<Bytes> Generate(std::size_t count, std::uint32_t hosts, std::uint32_t sites) {
    std::mt19937 rng(20261217);
    const Mac router = MacOf(0x01);
    const std::uint32_t dns_server = Ip(10, 0, 0, 1);
    std::vector<Bytes> frames;
    frames.reserve(count + 1);
    while (frames.size() < count) {
        const std::uint32_t h = rng() % hosts;
        const Mac host_mac{0x00, 0x50, 0x56, 0x00, static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h)};
        const std::uint32_t host = Ip(10, 1, static_cast<std::uint8_t>(h / 250), static_cast<std::uint8_t>(h % 250 + 2));
        const std::uint32_t s = rng() % sites;
        const std::uint32_t site = Ip(198, static_cast<std::uint8_t>(18 + (s >> 16 & 1)), static_cast<std::uint8_t>(s >> 8),
                                      static_cast<std::uint8_t>(s));
        const auto port = static_cast<std::uint16_t>(1025 + rng() % 60000);
        const std::uint32_t r = rng() % 100;
        if (r < 60) {  // one web conversation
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
    frames.push_back(EthernetII(kSentinelTo, kSentinelFrom, kTypeIp,
                                Ipv4(Ip(192, 0, 2, 1), Ip(192, 0, 2, 2), 17, Udp(9, 9, Text("end of capture")))));
    return frames;
}

engine::ConnectionKey SentinelKey() {
    engine::ConnectionKey key{};
    std::memcpy(key.hw_address1, kSentinelFrom.data(), 6);
    std::memcpy(key.hw_address2, kSentinelTo.data(), 6);
    key.address1 = Ip(192, 0, 2, 1);  // already the first end: the smaller address
    key.address2 = Ip(192, 0, 2, 2);
    key.kind = engine::frame_kind::kUdp;
    key.service_port = 9;
    return key;
}

bool SentinelCounted() {
    engine::ConnectionTable::Locked table(engine::Tables().connections());
    const std::int32_t slot = table.Find(SentinelKey());
    return slot >= 0 && table.entry(slot).volume1 != 0;
}

bool DeviceServed() {
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, capture::DeviceSocketPath().c_str(), sizeof address.sun_path - 1);
    const bool served = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return served;
}

int32_t Report(const char* text, int32_t type) {
    std::fprintf(stderr, "engine report %d: %s\n", type, text);
    return 0;
}

// The machine root of the run: registry, run/ and program directory, with the offline adapter
// and the settings of a foreign capture.
bool SetUpMachineRoot(const std::filesystem::path& root, const std::filesystem::path& capture) {
    std::error_code ec;
    std::filesystem::create_directories(root / "run", ec);
    std::filesystem::create_directories(root / "program", ec);
    ::setenv(platform::fs::kMachineRootVariable, root.c_str(), 1);
    platform::registry::Key setup;
    if (platform::registry::Key::Create(platform::registry::kSetupKey, &setup) != platform::fs::Error::kSuccess) return false;
    // 10.0.0.0/8 is the LAN; the address and mask are numbers of the address bytes in memory order.
    const bool set = setup.SetString(platform::registry::kProgramDirectoryValue, (root / "program").string()) ==
                         platform::fs::Error::kSuccess &&
                     setup.SetString("Subnets", "0:a:ff") == platform::fs::Error::kSuccess &&
                     setup.SetString(platform::capture::kAdapterPcapFileValue, capture.string()) ==
                         platform::fs::Error::kSuccess &&
                     setup.SetDword(platform::capture::kAdapterPcapPacedValue, 0) == platform::fs::Error::kSuccess;
    // The database as the database tools make it: the engine only opens its identity tables.
    const bool database = dblib::CreateDatabase((root / "program" / "VTLDBASE.MDB").string()) == platform::dao::kOk;
    std::ofstream settings(root / "program" / "vtldata.ini");
    settings << "[VTLDATA]\nEnableDNSQuery=0\nSendBlockMessage=0\nSendHttpBlockMessage=0\n"
                "[Name Discovery]\nActive Queries=0\n"
                "[Network Map]\nEnable=0\nMap Locals=0\nMap Sites=0\n";
    return set && database && settings.good();
}

// Runs a program to its end with its output discarded; the seconds it took, none when it could
// not be run or failed.
std::optional<double> TimeProgram(const std::string& program, const std::vector<std::string>& args) {
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int saved_out = ::dup(1);
    const int saved_err = ::dup(2);
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(null_fd, 1);
    ::dup2(null_fd, 2);
    ChildProcess child;
    const Clock::time_point start = Clock::now();
    const int started = child.Start(program, args);
    ::dup2(saved_out, 1);
    ::dup2(saved_err, 2);
    ::close(saved_out);
    ::close(saved_err);
    ::close(null_fd);
    if (started != 0) return std::nullopt;
    child.Wait();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!child.status().exited || child.status().code != 0) return std::nullopt;
    return seconds;
}

// vtlsrv and the engine on the capture: the seconds from the engine's start until it has
// counted the sentinel; none when the run failed.
std::optional<double> TimeEngine() {
    ChildProcess vtlsrv;
    if (vtlsrv.Start(platform::fs::BesideExecutable("vtlsrv"), {}) != 0) return std::nullopt;
    const Clock::time_point serve_deadline = Clock::now() + kServeLimit;
    while (!DeviceServed()) {
        if (Clock::now() > serve_deadline || vtlsrv.Wait(20) == ChildProcess::WaitResult::kEnded) {
            std::fprintf(stderr, "vtlsrv does not serve the capture device\n");
            return std::nullopt;
        }
    }
    std::optional<double> seconds;
    if (engine::LoadEngine()) {
        const Clock::time_point start = Clock::now();
        if (engine::ServeInit(&Report) == 1) {
            const Clock::time_point deadline = start + kRunLimit;
            while (!SentinelCounted() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (SentinelCounted()) seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        engine::StopEngine();
    }
    ::kill(vtlsrv.pid(), SIGTERM);
    vtlsrv.Wait();
    return seconds;
}

void PrintRate(const char* what, std::optional<double> seconds, std::size_t frames, std::optional<double> engine_rate) {
    if (!seconds) {
        std::printf("%-34s not run (missing or failed)\n", what);
        return;
    }
    const double rate = static_cast<double>(frames) / *seconds;
    std::printf("%-34s %8.2f s %12.0f frames/s", what, *seconds, rate);
    if (engine_rate) std::printf("   engine/this = %.2f", *engine_rate / rate);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t frames = kDefaultFrames;
    std::uint32_t hosts = kDefaultHosts;
    std::uint32_t sites = kDefaultSites;
    std::string keep;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--frames") {
            frames = static_cast<std::size_t>(std::strtoull(argv[i + 1], nullptr, 10));
        } else if (option == "--hosts") {
            hosts = std::max(1u, static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10)));
        } else if (option == "--sites") {
            sites = std::max(1u, static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10)));
        } else if (option == "--keep") {
            keep = argv[i + 1];
        }
    }
    // The engine's threads and vtlsrv inherit the namespace; the settings hold either way.
    const bool isolated = ::unshare(CLONE_NEWNET) == 0;

    std::filesystem::path work;
    if (keep.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vtl-throughput-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return 1;
        work = pattern;
    } else {
        work = keep;
        std::filesystem::create_directories(work);
    }
    const std::filesystem::path capture = work / "lan.pcap";
    if (!WritePcap(capture.string(), kLinkEthernet, Generate(frames, hosts, sites))) {
        std::fprintf(stderr, "cannot write %s\n", capture.c_str());
        return 1;
    }
    const std::size_t played = frames + 1;
    std::printf("capture: %zu frames, %.1f MB, generated with %u hosts and %u sites%s\n", played,
                static_cast<double>(std::filesystem::file_size(capture)) / 1e6, hosts, sites,
                isolated ? "; engine in a network namespace of its own" : "");
    if (!SetUpMachineRoot(work / "root", capture)) return 1;

    const std::optional<double> engine_seconds = TimeEngine();
    std::optional<double> engine_rate;
    if (engine_seconds) engine_rate = static_cast<double>(played) / *engine_seconds;
    const std::optional<double> tshark = TimeProgram("tshark", {"-n", "-r", capture.string(), "-q", "-z", "conv,ip"});
    const std::optional<double> ndpi = TimeProgram("ndpiReader", {"-i", capture.string(), "-q"});

    PrintRate("vtlsrv + engine", engine_seconds, played, std::nullopt);
    PrintRate("tshark -q -z conv,ip", tshark, played, engine_rate);
    PrintRate("ndpiReader -q", ndpi, played, engine_rate);

    if (keep.empty()) std::filesystem::remove_all(work);
    return engine_seconds ? 0 : 1;
}
