#include "tests/e2e/played_capture.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>

#include "engine/core/connection_tables_seam.h"
#include "engine/core/db_time.h"
#include "engine/core/engine_settings.h"
#include "engine/core/time_now.h"
#include "include/capture/device_protocol.h"
#include "platform/capture/offline_settings.h"
#include "platform/fs/machine_root.h"

namespace e2e_test {

namespace {

using Clock = std::chrono::steady_clock;

// Bounds on waits that only keep a broken run from hanging; no test relies on them.
constexpr std::chrono::seconds kServeLimit{30};
constexpr std::chrono::seconds kDecodeLimit{120};

std::uint32_t MemoryAddress(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    const std::uint8_t bytes[4] = {a, b, c, d};
    std::uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

// The record head of a pcap file in the byte order of the file it goes into.
Bytes PcapRecordHead(std::uint32_t seconds, std::uint32_t length, bool big_endian) {
    Bytes out;
    for (const std::uint32_t v : {seconds, 0u, length, length}) {
        for (int i = 0; i < 4; ++i) {
            const int shift = big_endian ? 8 * (3 - i) : 8 * i;
            out.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    return out;
}

bool DeviceServed() {
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = capture::DeviceSocketPath().string();
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Connecting opens nothing: the device is opened by a request, so this leaves it free for
    // the engine.
    const bool served = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return served;
}

PairKey PairKeyOfEntry(const engine::ConnectionEntry& e) {
    PairKey key;
    std::memcpy(key.hw1.data(), e.hw_address1, 6);
    std::memcpy(key.hw2.data(), e.hw_address2, 6);
    key.address1 = e.address1;
    key.address2 = e.address2;
    key.kind = e.kind;
    key.service = e.service_port;
    if (e.kind == engine::frame_kind::kIpx && e.service_port == 1080) key.client = e.client_port;
    return key;
}

bool IsConnection(const engine::ConnectionEntry& e) {
    return e.kind >= engine::frame_kind::kOtherIp && e.kind <= engine::frame_kind::kAppleTalk;
}

bool Carries(const engine::ConnectionEntry& e) { return e.volume1 != 0 || e.volume2 != 0; }

std::uint64_t StoredVolume(std::int32_t v) {
    // Negative volumes are whole megabytes; no played capture comes near them.
    return v >= 0 ? static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(-static_cast<std::int64_t>(v)) << 20;
}

void AddOrdered(StatsTotals& totals, std::uint32_t id1, std::uint32_t id2, std::uint16_t type,
                std::uint16_t subtype, std::uint64_t v1, std::uint64_t v2) {
    StatsKey key{std::min(id1, id2), std::max(id1, id2), type, subtype};
    PairVolume& total = totals[key];
    if (id1 == id2) {
        // Both ends have one ID: which volume comes first says nothing.
        total.volume1 += v1 + v2;
    } else if (id1 < id2) {
        total.volume1 += v1;
        total.volume2 += v2;
    } else {
        total.volume1 += v2;
        total.volume2 += v1;
    }
    ++total.frames;
}

}  // namespace

bool BringUpLoopback() {
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    ifreq request{};
    std::strcpy(request.ifr_name, "lo");
    const bool up = ::ioctl(s, SIOCGIFFLAGS, &request) == 0 &&
                    ((request.ifr_flags |= IFF_UP), ::ioctl(s, SIOCSIFFLAGS, &request) == 0);
    ::close(s);
    return up;
}

const std::vector<LocalNet>& PlayedSubnets() {
    static const std::vector<LocalNet> subnets = {
        {MemoryAddress(10, 0, 0, 0), MemoryAddress(255, 0, 0, 0)},
        {MemoryAddress(172, 16, 0, 0), MemoryAddress(255, 240, 0, 0)},
        {MemoryAddress(192, 168, 0, 0), MemoryAddress(255, 255, 0, 0)},
        {MemoryAddress(169, 254, 0, 0), MemoryAddress(255, 255, 0, 0)},
    };
    return subnets;
}

std::string SubnetsValue(const std::vector<LocalNet>& subnets) {
    std::string value;
    for (const LocalNet& net : subnets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "0:%x:%x", net.address, net.mask);
        if (!value.empty()) value += ',';
        value += entry;
    }
    return value;
}

Bytes SentinelFrame() {
    Bytes frame = {0x02, 0x00, 0x00, 0x00, 0xE2, 0x02, 0x02, 0x00, 0x00, 0x00, 0xE2, 0x01, 0x08, 0x00,
                   // IPv4, 46 bytes, UDP, 192.0.2.1 -> 192.0.2.2
                   0x45, 0x00, 0x00, 0x2E, 0x00, 0x01, 0x00, 0x00, 0x40, 0x11, 0x00, 0x00, 192, 0, 2, 1, 192, 0,
                   2, 2,
                   // UDP 9 -> 9, 26 bytes
                   0x00, 0x09, 0x00, 0x09, 0x00, 0x1A, 0x00, 0x00};
    frame.resize(60, 0xE2);
    return frame;
}

PairKey SentinelKey() {
    PairKey key;
    key.hw1 = {0x02, 0x00, 0x00, 0x00, 0xE2, 0x01};
    key.hw2 = {0x02, 0x00, 0x00, 0x00, 0xE2, 0x02};
    key.address1 = MemoryAddress(192, 0, 2, 1);
    key.address2 = MemoryAddress(192, 0, 2, 2);
    key.kind = engine::frame_kind::kUdp;
    key.service = 9;
    return key;
}

PlayedFile MakePlayedFile(const std::filesystem::path& capture, const std::filesystem::path& folder) {
    PlayedFile played;
    const capture_test::ReadFrames original = capture_test::ReadPcap(capture.string());
    if (original.link_type < 0) return played;
    const Bytes sentinel = SentinelFrame();
    const std::uint32_t last_second = original.frames.empty() ? 0 : original.frames.back().seconds;

    Bytes bytes = capture_test::ReadBytes(capture.string());
    const bool big_endian = bytes.size() >= 4 && bytes[0] == 0xA1;  // A1 B2 C3 D4 is written high byte first
    const Bytes head = PcapRecordHead(last_second, static_cast<std::uint32_t>(sentinel.size()), big_endian);
    bytes.insert(bytes.end(), head.begin(), head.end());
    bytes.insert(bytes.end(), sentinel.begin(), sentinel.end());
    played.path = folder / ("played-" + capture.filename().string());
    capture_test::WriteBytes(played.path.string(), bytes);

    capture_test::ReadFrames read = capture_test::ReadPcap(played.path.string());
    played.copied_bytes = read.frames.size() == original.frames.size() + 1 && read.frames.back().bytes == sentinel;
    if (!played.copied_bytes) {
        std::vector<PcapFrame> frames = original.frames;
        frames.push_back({last_second, 0, sentinel, 0});
        capture_test::WriteBytes(played.path.string(),
                                 capture_test::PcapFile(static_cast<std::uint32_t>(original.link_type), frames));
        read = capture_test::ReadPcap(played.path.string());
    }
    played.frames = std::move(read.frames);
    return played;
}

void PlayedCaptureTest::SetUp() {
    // Before any thread starts: the engine's threads and vtlsrv inherit the namespace, which has
    // nothing but a loopback interface that is down. Without the right to make one the
    // settings alone keep the engine from sending.
    own_network_namespace_ = ::unshare(CLONE_NEWNET) == 0;
    EngineTest::SetUp();
}

void PlayedCaptureTest::TearDown() {
    if (vtlsrv_.started() && !vtlsrv_.ended()) StopVtlsrv();
    EngineTest::TearDown();
}

void PlayedCaptureTest::Configure(const std::filesystem::path& pcap) {
    root().SetSetupString("Subnets", SubnetsValue(PlayedSubnets()));
    root().SetSetupDword("IPX", 1);
    root().SetSetupString(platform::capture::kAdapterPcapFileValue, pcap.string());
    root().SetSetupDword(platform::capture::kAdapterPcapPacedValue, 0);
    root().WriteSettings(
        "[VTLDATA]\n"
        "EnableDNSQuery=0\n"
        "SendBlockMessage=0\n"
        "SendHttpBlockMessage=0\n"
        "[Name Discovery]\n"
        "Active Queries=0\n"
        "[Network Map]\n"
        "Enable=0\n"
        "Map Locals=0\n"
        "Map Sites=0\n");
    // The engine's own capture source, not the fixture's stand-in.
    engine::CaptureSourceSeam() = engine::DefaultCaptureSourceCalls();
}

bool PlayedCaptureTest::StartVtlsrv() {
    if (vtlsrv_.Start(platform::fs::BesideExecutable("vtlsrv"), {}) != 0) return false;
    const auto deadline = Clock::now() + kServeLimit;
    while (Clock::now() < deadline) {
        if (DeviceServed()) return true;
        if (vtlsrv_.Wait(20) == platform::process::ChildProcess::WaitResult::kEnded) return false;
    }
    return false;
}

bool PlayedCaptureTest::StopVtlsrv() {
    if (!vtlsrv_.ended()) ::kill(vtlsrv_.pid(), SIGTERM);
    const int limit_ms = static_cast<int>(std::chrono::milliseconds(kServeLimit).count());
    if (vtlsrv_.Wait(limit_ms) != platform::process::ChildProcess::WaitResult::kEnded) {
        vtlsrv_.End();
        vtlsrv_.Wait();
        return false;
    }
    return vtlsrv_.status().exited && vtlsrv_.status().code == 0;
}

EngineOutcome PlayedCaptureTest::RunEngine() {
    EngineOutcome outcome = TakeCapture();
    engine::StopEngine();
    outcome.stats = ReadStatsFile();
    return outcome;
}

std::vector<records::StatsRecord> PlayedCaptureTest::ReadStatsFile() {
    std::vector<records::StatsRecord> stats;
    const Bytes file = capture_test::ReadBytes(StatsFilePath());
    for (std::size_t at = records::kStatsHeaderSize; at + records::kStatsRecordSize <= file.size();
         at += records::kStatsRecordSize) {
        stats.push_back(records::DecodeStatsRecord(file.data() + at));
    }
    return stats;
}

EngineOutcome PlayedCaptureTest::TakeCapture() {
    EngineOutcome outcome;
    if (!Load() || ServeInit() != 1) return outcome;
    const std::uint32_t interval = engine::Settings().DBTimeInterval;
    const DBTime first_slice = engine::SliceStart(engine::GetTimeNow(), interval);

    const PairKey sentinel = SentinelKey();
    const auto deadline = Clock::now() + kDecodeLimit;
    while (!outcome.sentinel_counted && Clock::now() < deadline) {
        {
            engine::ConnectionTable::Locked table(engine::Tables().connections());
            for (int32_t slot = 0; slot < table.capacity(); ++slot) {
                const engine::ConnectionEntry& e = table.entry(slot);
                // Resolved too: the decoder gives the entry its IDs after it has counted the frame.
                if (IsConnection(e) && Carries(e) && PairKeyOfEntry(e) == sentinel &&
                    (e.flags & engine::connection_flags::kToBeWritten) != 0) {
                    outcome.sentinel_counted = true;
                }
            }
            if (outcome.sentinel_counted) {
                for (int32_t slot = 0; slot < table.capacity(); ++slot) {
                    const engine::ConnectionEntry& e = table.entry(slot);
                    if (e.kind != 0 || e.type != 0) outcome.entries.push_back(e);
                }
            }
        }
        if (!outcome.sentinel_counted) usleep(10000);
    }
    // A slice that ended while the capture played had its counters reset by the statistics
    // update: the table no longer holds the whole capture.
    outcome.slice_ended_during_run = engine::SliceStart(engine::GetTimeNow(), interval) != first_slice;
    outcome.running_after_sentinel = !engine::StopEvent().IsSet() && !engine::ShutdownCompleted();
    return outcome;
}

std::vector<PcapFrame> PlayedCaptureTest::FramesWritten() const {
    const std::string sent = platform::capture::SentFramesPath();
    if (!std::filesystem::exists(sent)) return {};
    return capture_test::ReadPcap(sent).frames;
}

std::string PlayedCaptureTest::StatsFilePath() {
    return root().ProgramDir() + "/VTLDBASE.VR";
}

PairCounts CountsOfEntries(const std::vector<engine::ConnectionEntry>& entries) {
    PairCounts counts;
    for (const engine::ConnectionEntry& e : entries) {
        if (!IsConnection(e) || !Carries(e)) continue;
        PairVolume& volume = counts[PairKeyOfEntry(e)];
        volume.volume1 += static_cast<std::uint32_t>(e.volume1);
        volume.volume2 += static_cast<std::uint32_t>(e.volume2);
        ++volume.frames;
    }
    return counts;
}

StatsTotals StatsOfEntries(const std::vector<engine::ConnectionEntry>& entries) {
    StatsTotals totals;
    for (const engine::ConnectionEntry& e : entries) {
        if (!IsConnection(e) || !Carries(e)) continue;
        const std::uint16_t type = e.type != 0 ? e.type : e.kind;
        const std::uint16_t subtype = e.subtype != 0 ? e.subtype : e.service_port;
        AddOrdered(totals, e.id1, e.id2, type, subtype, static_cast<std::uint32_t>(e.volume1),
                   static_cast<std::uint32_t>(e.volume2));
    }
    return totals;
}

StatsTotals StatsOfFile(const std::vector<records::StatsRecord>& records) {
    StatsTotals totals;
    for (const records::StatsRecord& r : records) {
        if (r.type == records::StatsEvent::kType) continue;
        AddOrdered(totals, r.id1, r.id2, r.type, r.subtype, StoredVolume(r.volume1), StoredVolume(r.volume2));
    }
    return totals;
}

}  // namespace e2e_test
