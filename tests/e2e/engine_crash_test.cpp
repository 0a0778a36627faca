// The real engine killed at random moments: vtlsrv plays a capture paced by its timestamps, the
// service "Vtldbase" (vtlsvc with libVtlData.so) reads it and is killed with SIGKILL, eight times,
// and started again each time. Afterwards the statistics file reads cleanly, every slice that had
// ended before a kill is still there byte for byte, every slice that ended holds whole bursts
// equal to the slice of a run that was not killed, and the identity tables hold every row that was
// committed before a kill.
//
// The capture is made for the wall clock the engine's slices follow (DBTimeInterval 60): every
// second a datagram of a pair of machines of its own (the tick), and once a minute, 27 seconds
// into it, a burst of UDP datagrams between three machines and a remote site, all at one instant,
// which the device hands over in one block. The engine ends a slice at the first frame it decodes
// in a new minute; a tick is always that frame, also for an engine whose device opened late in a
// minute, so a burst is never cut by the end of a slice. The first run starts a few seconds after
// a minute begins, and the paced playback keeps its time from that first open of the device, so
// the bursts fall in the middle of the minutes. A slice ends at the first minute that is more than
// 60 seconds past its start, which may be its second minute: a slice counts one or two whole
// bursts, each the same. The ticks are counted in one slice or the next as the minute's first
// frame falls, and are left out where slices are compared.
//
// The kills: in every other run at a random moment in the 135 seconds after the start; in the
// others right (0 to 5 ms) after the engine begins a write of the statistics file, so that the
// kill often interrupts one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "dblib/database_version.h"
#include "dblib/vtldbase_schema.h"
#include "include/records/stats_header.h"
#include "include/records/stats_record.h"
#include "platform/capture/offline_settings.h"
#include "platform/fs/file_system.h"
#include "platform/fs/machine_root.h"
#include "platform/scm/service_manager.h"
#include "platform/scm/status_file.h"
#include "resources/default_settings.h"
#include "tests/platform/capture/pcap_fixture.h"
#include "tests/support/machine_root.h"

namespace {

namespace scm = platform::scm;
using capture_test::Bytes;
using capture_test::PcapFrame;
using Clock = std::chrono::system_clock;
using namespace std::chrono_literals;

constexpr std::uint32_t kSlice = 60;
constexpr int kKilledRuns = 8;
// Where the burst lies after the minute's first datagram.
constexpr std::uint32_t kBurstOffset = 27;
constexpr std::uint32_t kCaptureMinutes = 30;

// ---- The capture.

Bytes Ethernet(std::uint64_t dst, std::uint64_t src, std::uint16_t type, const Bytes& payload) {
    Bytes frame;
    for (int i = 5; i >= 0; --i) frame.push_back(static_cast<std::uint8_t>(dst >> (8 * i)));
    for (int i = 5; i >= 0; --i) frame.push_back(static_cast<std::uint8_t>(src >> (8 * i)));
    frame.push_back(static_cast<std::uint8_t>(type >> 8));
    frame.push_back(static_cast<std::uint8_t>(type));
    frame.insert(frame.end(), payload.begin(), payload.end());
    if (frame.size() < 60) frame.resize(60, 0);
    return frame;
}

// A UDP datagram of `size` payload bytes between two IPv4 addresses (host order).
Bytes Udp(std::uint64_t dst_mac, std::uint64_t src_mac, std::uint32_t src, std::uint32_t dst,
          std::uint16_t src_port, std::uint16_t dst_port, std::size_t size) {
    const std::size_t total = 20 + 8 + size;
    Bytes ip = {0x45, 0, static_cast<std::uint8_t>(total >> 8), static_cast<std::uint8_t>(total), 0, 1, 0, 0, 64, 17, 0, 0};
    for (std::uint32_t a : {src, dst}) {
        for (int i = 3; i >= 0; --i) ip.push_back(static_cast<std::uint8_t>(a >> (8 * i)));
    }
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2) sum += static_cast<std::uint32_t>(ip[i] << 8 | ip[i + 1]);
    while (sum > 0xFFFF) sum = (sum & 0xFFFF) + (sum >> 16);
    ip[10] = static_cast<std::uint8_t>(~sum >> 8);
    ip[11] = static_cast<std::uint8_t>(~sum);
    const std::size_t udp_length = 8 + size;
    const Bytes udp = {static_cast<std::uint8_t>(src_port >> 8), static_cast<std::uint8_t>(src_port),
                       static_cast<std::uint8_t>(dst_port >> 8), static_cast<std::uint8_t>(dst_port),
                       static_cast<std::uint8_t>(udp_length >> 8), static_cast<std::uint8_t>(udp_length), 0, 0};
    ip.insert(ip.end(), udp.begin(), udp.end());
    ip.resize(total, 0x5A);
    return Ethernet(dst_mac, src_mac, 0x0800, ip);
}

constexpr std::uint64_t kMac1 = 0x020000000001, kMac2 = 0x020000000002, kMac3 = 0x020000000003;
constexpr std::uint64_t kRouterMac = 0x0200000000FE;
constexpr std::uint32_t kIp1 = 0x0A000001, kIp2 = 0x0A000002, kIp3 = 0x0A000003;
constexpr std::uint32_t kSite = 0xC000020A;  // 192.0.2.10, past the router

// The bytes of one burst's frames (each its UDP payload, 8 + 20 + 14 bytes of headers).
constexpr std::int64_t kBurstBytes = (200 + 42) + (300 + 42) + (120 + 42) + (400 + 42) + (800 + 42);

// The ticks' port, by which their records are told apart.
constexpr std::uint16_t kTickPort = 7;

std::vector<PcapFrame> CaptureFrames() {
    const Bytes tick = Udp(0x020000000006, 0x020000000005, 0x0A000005, 0x0A000006, kTickPort, kTickPort, 18);
    const std::vector<Bytes> burst = {
        Udp(kMac2, kMac1, kIp1, kIp2, 5000, 5001, 200), Udp(kMac2, kMac1, kIp1, kIp2, 5000, 5001, 300),
        Udp(kMac1, kMac2, kIp2, kIp1, 5001, 5000, 120), Udp(kRouterMac, kMac3, kIp3, kSite, 5002, 5003, 400),
        Udp(kMac3, kRouterMac, kSite, kIp3, 5003, 5002, 800),
    };
    std::vector<PcapFrame> frames;
    const std::uint32_t base = 1'000'000'000;
    for (std::uint32_t minute = 0; minute < kCaptureMinutes; ++minute) {
        const std::uint32_t at = base + minute * kSlice;
        for (std::uint32_t second = 0; second < kSlice; ++second) {
            if (second == kBurstOffset) continue;
            frames.push_back({at + second, 0, tick, 0});
            // Half a second before the burst, so that the burst is never the first frame of a
            // minute for an engine whose device opened just then.
            if (second == kBurstOffset - 1) frames.push_back({at + second, 500'000, tick, 0});
        }
        for (std::size_t i = 0; i < burst.size(); ++i) {
            // One instant for the whole burst: the device hands it to the engine in one block.
            frames.push_back({at + kBurstOffset, 0, burst[i], 0});
        }
    }
    return frames;
}

// ---- What the engine left.

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<records::StatsRecord> Records(const std::string& bytes) {
    std::vector<records::StatsRecord> out;
    for (std::size_t at = records::kStatsRecordSize; at + records::kStatsRecordSize <= bytes.size();
         at += records::kStatsRecordSize) {
        out.push_back(records::DecodeStatsRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at));
    }
    return out;
}

std::uint32_t SliceOf(std::uint32_t time) { return time - time % kSlice; }

// One slice as an update wrote it: its connection records in file order, and whether it has
// ended. A slice ends when the engine moves on: records of a later slice follow it with no engine
// start between. The current slice is rewritten in place each minute until then, and the slice a
// kill interrupted may hold part of a rewrite; neither has ended.
struct Written {
    std::uint32_t slice = 0;
    std::vector<records::StatsRecord> recs;
    bool ended = false;
};

std::vector<Written> WrittenSlices(const std::vector<records::StatsRecord>& all) {
    std::vector<Written> out;
    bool restarted = false;
    for (const records::StatsRecord& r : all) {
        if (r.type == records::StatsEvent::kType) {
            if (records::StatsEvent::Is(r, records::StatsEvent::kEngineStart)) restarted = true;
            continue;
        }
        const std::uint32_t slice = SliceOf(r.time);
        if (out.empty() || restarted || out.back().slice != slice) {
            if (!out.empty() && !restarted && slice > out.back().slice) out.back().ended = true;
            out.push_back({slice, {}, false});
            restarted = false;
        }
        out.back().recs.push_back(r);
    }
    return out;
}

// The latest slice holding connection records; 0 for none.
std::uint32_t LastSlice(const std::vector<Written>& written) { return written.empty() ? 0 : written.back().slice; }

// A slice's burst records as they compare between slices: by connection, the volumes of one burst
// and the number of bursts the slice counted (a slice spans one or two minutes, as the start of a
// minute falls for the engine). None when the volumes are not whole bursts' of one count.
struct Shape {
    int bursts = 0;
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint16_t, std::uint16_t, std::int32_t, std::int32_t>> each;
    bool operator==(const Shape&) const = default;
};

std::optional<Shape> ShapeOf(const std::vector<records::StatsRecord>& slice) {
    std::int64_t total = 0;
    for (const records::StatsRecord& r : slice) {
        if (r.subtype != kTickPort) total += std::int64_t{r.volume1} + r.volume2;
    }
    Shape shape;
    if (total % kBurstBytes != 0) return std::nullopt;
    shape.bursts = static_cast<int>(total / kBurstBytes);
    if (shape.bursts == 0) return shape;
    for (const records::StatsRecord& r : slice) {
        if (r.subtype == kTickPort) continue;
        if (r.volume1 % shape.bursts != 0 || r.volume2 % shape.bursts != 0) return std::nullopt;
        shape.each.emplace_back(r.id1, r.id2, r.type, r.subtype, r.volume1 / shape.bursts, r.volume2 / shape.bursts);
    }
    std::sort(shape.each.begin(), shape.each.end());
    return shape;
}

// The records as lines, for the messages of failed checks.
std::string Describe(const std::vector<records::StatsRecord>& recs) {
    std::ostringstream out;
    for (const records::StatsRecord& r : recs) {
        out << "\n  " << std::hex << r.id1 << " " << r.id2 << std::dec << " volumes " << r.volume1 << "/"
            << r.volume2 << " time " << r.time << " type " << r.type << "/" << r.subtype << " data "
            << r.data_bytes << " frames " << r.frames1 << "/" << r.frames2;
    }
    return out.str();
}

// Every row of the identity tables, as "table|ID|the other columns".
std::set<std::string> IdentityRows(const std::string& mdb) {
    std::set<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(mdb.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_busy_timeout(db, 30000);
    for (const char* table : {"MachineID", "RemoteID", "UserID"}) {
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = std::string("SELECT * FROM ") + table;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) continue;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row = table;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const unsigned char* text = sqlite3_column_text(stmt, c);
                row += "|" + std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            }
            rows.insert(row);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// ---- The services.

bool Alive(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }

pid_t ServicePid(const char* name) {
    scm::StatusFileRecord record;
    if (scm::ReadStatusFile(name, &record) != platform::fs::Error::kSuccess) return 0;
    return record.pid;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::uint32_t WallSeconds() {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                          Clock::now().time_since_epoch()).count());
}

// Waits until `seconds` into a wall-clock minute (between it and the next second).
void WaitForPhase(std::uint32_t seconds) {
    for (;;) {
        const auto now = Clock::now().time_since_epoch();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 60000;
        if (ms >= seconds * 1000 && ms < (seconds + 1) * 1000) return;
        const auto wait = (seconds * 1000 - ms + 60000) % 60000;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max<std::int64_t>(1, wait)));
    }
}

class EngineCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine's listener and anything it might send stay in a network namespace of the
        // test's own; without the right to make one, the fixed console port is shared with
        // other runs on this machine, which take turns by the lock.
        if (::unshare(CLONE_NEWNET) != 0) {
            port_lock_ = ::open("/tmp/vantrel-port16233.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            ASSERT_GE(port_lock_, 0);
            ASSERT_EQ(::flock(port_lock_, LOCK_EX), 0);
        }
        root_.emplace();
        const std::string capture = root_->Root() + "/burst.pcap";
        capture_test::WriteBytes(capture, capture_test::PcapFile(1, CaptureFrames()));
        root_->SetSetupString(platform::capture::kAdapterPcapFileValue, capture);
        root_->SetSetupDword(platform::capture::kAdapterPcapPacedValue, 1);
        root_->SetSetupDword("Database Version", dblib::MakeVersionWord(dblib::kJetDatabase, dblib::kCurrentSubVersion));
        root_->SetSetupString("Subnets", "0:a:ff");  // 10.0.0.0/8, first octet lowest
        std::string settings(resources::DefaultSettingsText());
        root_->WriteSettings(settings);
        platform::profile::Profile ini = root_->Settings();
        for (const auto& [section, key, value] :
             {std::tuple<const char*, const char*, const char*>{"VTLDATA", "DBTimeInterval", "60"},
              {"VTLDATA", "EnableDNSQuery", "0"},
              {"VTLDATA", "SendBlockMessage", "0"},
              {"VTLDATA", "SendHttpBlockMessage", "0"},
              {"Name Discovery", "Active Queries", "0"},
              {"Network Map", "Map Locals", "0"},
              {"Network Map", "Map Sites", "0"}}) {
            ASSERT_EQ(ini.WriteString(section, key, value), platform::fs::Error::kSuccess);
        }
        ASSERT_EQ(dblib::CreateDatabase(root_->ProgramDir() + "/VTLDBASE.MDB"), platform::dao::kOk);
        for (const auto& [name, program] : {std::pair<const char*, const char*>{"vtlsrv", "vtlsrv"}, {"Vtldbase", "vtlsvc"}}) {
            ASSERT_EQ(scm::CreateService(name, platform::fs::BesideExecutable(program)), 0u) << name;
        }
    }

    void TearDown() override {
        if (root_) {
            for (const char* name : {"Vtldbase", "vtlsrv"}) {
                scm::ServiceStatus status;
                scm::StopService(name, &status);
                const pid_t pid = ServicePid(name);
                if (Alive(pid)) ::kill(pid, SIGKILL);
            }
        }
        root_.reset();
        if (port_lock_ >= 0) ::close(port_lock_);
    }

    std::string StatsFile() const { return root_->ProgramDir() + "/VTLDBASE.VR"; }
    std::string Mdb() const { return root_->ProgramDir() + "/VTLDBASE.MDB"; }
    std::string EngineLog() const { return ReadFile(root_->ProgramDir() + "/vtldata.log"); }

    bool Start(const char* name) {
        if (scm::StartService(name) != 0) return false;
        scm::ServiceStatus status;
        return scm::WaitForServiceState(name, scm::kServiceRunning, 60000, &status) == 0;
    }
    void Stop(const char* name) {
        scm::ServiceStatus status;
        EXPECT_EQ(scm::StopService(name, &status), 0u) << name;
    }

    // The file's size and modification time: they change when the engine writes.
    static std::pair<off_t, std::int64_t> Stamp(const std::string& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return {-1, 0};
        return {info.st_size, static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
    }

    std::optional<test_support::ScopedMachineRoot> root_;
    int port_lock_ = -1;
};

TEST_F(EngineCrashTest, killed_at_random_moments_the_engine_keeps_every_finished_slice_and_committed_row) {
    ASSERT_TRUE(Start("vtlsrv"));
    std::mt19937 random(103);

    // The run that is not killed: it starts a few seconds into a minute, so that the capture's
    // bursts fall in the middle of the minutes, and runs until a slice with a burst has ended.
    WaitForPhase(4);
    ASSERT_TRUE(Start("Vtldbase")) << EngineLog();
    std::optional<Written> first;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const Written& w : WrittenSlices(Records(ReadFile(StatsFile())))) {
                const std::optional<Shape> shape = ShapeOf(w.recs);
                if (w.ended && shape && shape->bursts > 0) {
                    first = w;
                    return true;
                }
            }
            return false;
        },
        400s))
        << "no slice with a burst ended\n" << EngineLog();
    Stop("Vtldbase");
    const std::optional<Shape> reference = ShapeOf(first->recs);
    // Each way between the two local machines, and the third machine with the remote site.
    ASSERT_TRUE(reference && reference->each.size() == 3u) << "the burst's slice:" << Describe(first->recs);
    std::cout << "the burst's slice:" << Describe(first->recs) << "\n";

    struct Snapshot {
        std::string stats;
        std::set<std::string> rows;
    };
    std::vector<Snapshot> snapshots;
    std::vector<Clock::time_point> kills;
    for (int run = 0; run < kKilledRuns; ++run) {
        SCOPED_TRACE("killed run " + std::to_string(run));
        ASSERT_TRUE(Start("Vtldbase")) << EngineLog();
        const pid_t pid = ServicePid("Vtldbase");
        ASSERT_TRUE(Alive(pid));
        if (run % 2 == 0) {
            // A moment anywhere in the next 135 seconds: often after a slice of the run has
            // ended (at the first minute more than 60 seconds past the start).
            std::this_thread::sleep_for(std::chrono::milliseconds(1000 + random() % 134000));
        } else {
            // Right after the engine begins a write of a slice: the first one after its start's
            // own mark, a few seconds on.
            std::this_thread::sleep_for(3s);
            const auto before = Stamp(StatsFile());
            ASSERT_TRUE(WaitUntil([&] { return Stamp(StatsFile()) != before; }, 150s)) << EngineLog();
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 5000));
        }
        snapshots.push_back({ReadFile(StatsFile()), IdentityRows(Mdb())});
        kills.push_back(Clock::now());
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        ASSERT_TRUE(WaitUntil([&] { return !Alive(pid); }, 30s));
    }

    // Started once more, it runs until it has written a slice of its own, and is stopped.
    ASSERT_TRUE(Start("Vtldbase")) << EngineLog();
    const std::uint32_t restarted = WallSeconds();
    ASSERT_TRUE(WaitUntil(
        [&] { return LastSlice(WrittenSlices(Records(ReadFile(StatsFile())))) >= SliceOf(restarted); }, 200s))
        << EngineLog();
    Stop("Vtldbase");
    Stop("vtlsrv");

    // The file reads cleanly: whole records after the header, slices in time order, a time mark
    // followed by nothing but an engine start.
    const std::string bytes = ReadFile(StatsFile());
    ASSERT_GE(bytes.size(), records::kStatsRecordSize);
    ASSERT_EQ(bytes.size() % records::kStatsRecordSize, 0u);
    EXPECT_EQ(bytes.substr(0, 15), "VTLRDBMF ver-04");
    const std::vector<records::StatsRecord> all = Records(bytes);
    for (std::size_t i = 1; i < all.size(); ++i) {
        EXPECT_GE(SliceOf(all[i].time), SliceOf(all[i - 1].time)) << "record " << i + 1;
        if (records::StatsEvent::Is(all[i - 1], records::StatsEvent::kTimeMark)) {
            EXPECT_TRUE(records::StatsEvent::Is(all[i], records::StatsEvent::kEngineStart)) << "record " << i + 1;
        }
    }
    const std::vector<Written> final = WrittenSlices(all);

    // Every slice that had ended before a kill is there as it was, byte for byte.
    std::set<std::uint32_t> finished;
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
        for (const Written& w : WrittenSlices(Records(snapshots[i].stats))) {
            if (!w.ended) continue;
            finished.insert(w.slice);
            const bool kept = std::any_of(final.begin(), final.end(), [&](const Written& f) {
                return f.slice == w.slice && f.recs == w.recs;
            });
            EXPECT_TRUE(kept) << "slice " << w.slice << " that ended before kill " << i << Describe(w.recs);
        }
        const std::set<std::string> rows = IdentityRows(Mdb());
        for (const std::string& row : snapshots[i].rows) {
            EXPECT_EQ(rows.count(row), 1u) << row << " committed before kill " << i;
        }
    }
    // Every slice that ended holds whole bursts, each as the run that was not killed counted it
    // (a slice the engine did not run through a burst for holds the minutes' datagrams alone).
    int ended = 0;
    for (const Written& w : final) {
        if (!w.ended) continue;
        ++ended;
        const std::optional<Shape> shape = ShapeOf(w.recs);
        if (!shape) {
            ADD_FAILURE() << "slice " << w.slice << " holds part of a burst" << Describe(w.recs);
            continue;
        }
        if (shape->bursts == 0) continue;
        EXPECT_EQ(shape->each, reference->each) << "slice " << w.slice << Describe(w.recs);
    }
    // The reference run's slice had ended before every kill.
    EXPECT_GE(finished.size(), 1u);
    if (HasFailure()) {
        std::cout << "the kills (wall time in milliseconds):";
        for (const Clock::time_point& at : kills) {
            std::cout << " " << std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
        }
        std::cout << "\nthe file's records:" << Describe(all) << "\n";
    }
    std::cout << "slices ended before the kills: " << finished.size() << ", ended slices in the file: " << ended
              << "\n";
}

}  // namespace
