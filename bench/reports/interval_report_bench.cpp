// Rows per interval over a month of statistics: an hourly report (BreakBy 5, 720 rows) against
// a report of the same month in one row (BreakBy 9), in the same run. The statistics file is
// generated: 30 days of 900-second slices, each with 300 records between 200 local machines
// and 1000 remote sites over web, mail and DNS ports.
//
// Both reports run through RunReport with a reply connection on loopback, whose far end a
// thread reads and discards, so the rows are formatted and sent as for the console. The hourly
// report aggregates each hour from where the previous one stopped: when the records are walked
// once, its time stays within a small factor of the one-row report's (the per-hour work is the
// rows and cells reset and sent), where walking the month for every hour would cost hundreds of
// times as much. At the end the ratio of the two CPU times is printed.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/reports/ratio_reporter.h"
#include "engine/core/engine_settings.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_run.h"
#include "engine/services/console_connection.h"
#include "engine/storage/engine_database.h"
#include "include/password/password_digest.h"
#include "include/records/stats_record.h"
#include "platform/net/tcp_socket.h"

namespace {

constexpr uint32_t kMonthStart = 1704067200;  // 2024-01-01 00:00 UTC
constexpr uint32_t kInterval = 900;
constexpr uint32_t kSlices = 30 * 96;
constexpr uint32_t kRecordsPerSlice = 300;
constexpr uint32_t kMachines = 200;
constexpr uint32_t kSites = 1000;

void Generate(const std::string& path) {
    std::mt19937 rng(20240102);
    std::string bytes("VTLRDBMF ver-04\0", 16);
    const auto digest = password::DigestBytes(password::PasswordDigest(nullptr));
    bytes.append(digest.begin(), digest.end());
    bytes.append(52 - bytes.size(), '\0');
    bytes.reserve(52 + size_t{kSlices} * kRecordsPerSlice * 52 + 52);
    const uint16_t ports[] = {80, 80, 443, 25, 53};
    for (uint32_t slice = 0; slice < kSlices; ++slice) {
        const uint32_t start = kMonthStart + slice * kInterval;
        for (uint32_t i = 0; i < kRecordsPerSlice; ++i) {
            records::StatsRecord r{};
            r.id1 = 1 + rng() % kMachines;
            r.id2 = 0x80000000u | (1 + rng() % kSites);
            r.subtype = ports[rng() % 5];
            r.type = r.subtype == 53 ? 5 : 4;
            const uint32_t size = rng() % 200000;
            r.volume1 = records::EncodeStatsVolume(size / 8);
            r.volume2 = records::EncodeStatsVolume(size);
            r.time = start + 1 + rng() % (kInterval - 1);
            r.data_bytes = size;
            r.frames1 = size / 1400 + 1;
            r.frames2 = size / 1400 + 1;
            const auto b = records::EncodeStatsRecord(r);
            bytes.append(b.begin(), b.end());
        }
    }
    const auto mark = records::EncodeStatsRecord(
        records::StatsEvent::Make(records::StatsEvent::kTimeMark, kMonthStart + kSlices * kInterval));
    bytes.append(mark.begin(), mark.end());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool written = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f != nullptr && std::fclose(f) != 0) written = false;
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// The month's file in a folder of its own, which becomes the current directory.
const std::string& StatsFile() {
    static const std::string path = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                          ("vtl-interval-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        const std::string file = (dir / "VTLDBASE.VR").string();
        Generate(file);
        engine::Settings().DBTimeInterval = kInterval;
        engine::EngineDatabase& database = engine::TheEngineDatabase();
        database.SetTimeInterval(kInterval);
        if (database.OpenStatsFile(file, nullptr, true) != engine::StatsFileOpen::kOpen) {
            std::fprintf(stderr, "cannot open %s\n", file.c_str());
            std::exit(1);
        }
        return file;
    }();
    return path;
}

// A reply connection on loopback whose far end is read and thrown away by a thread of its own.
class DrainedConnection {
  public:
    DrainedConnection() {
        platform::net::TcpSocket listener;
        std::uint16_t port = 0;
        if (platform::net::TcpSocket::Open(&listener) != 0 ||
            listener.Bind(platform::net::LoopbackAddress(), 0) != 0 || listener.Listen(1) != 0 ||
            listener.LocalPort(&port) != 0 || platform::net::TcpSocket::Open(&far_) != 0 ||
            far_.Connect(platform::net::LoopbackAddress(), port, 20000) != 0 ||
            listener.Accept(&connection_.socket) != 0) {
            std::fprintf(stderr, "no loopback connection\n");
            std::exit(1);
        }
        drain_ = std::thread([this] {
            std::vector<std::uint8_t> chunk(1 << 16);
            for (;;) {
                std::size_t n = 0;
                if (far_.Receive(chunk, 60000, &n) != 0 || n == 0) return;
            }
        });
    }
    ~DrainedConnection() {
        connection_.socket.Shutdown(platform::net::ShutdownHow::kSend);
        drain_.join();
    }

    engine::ConsoleConnection& connection() { return connection_; }

  private:
    engine::ConsoleConnection connection_;
    platform::net::TcpSocket far_;
    std::thread drain_;
};

DrainedConnection& Connection() {
    static DrainedConnection connection;
    return connection;
}

void RunIntervals(benchmark::State& state, uint32_t break_by) {
    StatsFile();
    uint64_t records = 0;
    for (auto _ : state) {
        console::ReportParams params;
        params.Since = static_cast<int32_t>(kMonthStart);
        params.Until = static_cast<int32_t>(kMonthStart + kSlices * kInterval);
        params.Flags = 0x1;
        params.Options = 0x10000;
        params.BreakBy = break_by;
        params.ColorBy = 3;
        engine::ReportQueryContext context(params);
        context.connection = &Connection().connection();
        if (!engine::RunReport(context)) state.SkipWithError("the reply did not complete");
        records += context.main_count;
    }
    state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}

void BM_OneRow(benchmark::State& state) { RunIntervals(state, 9); }
void BM_Hourly(benchmark::State& state) { RunIntervals(state, 5); }

BENCHMARK(BM_OneRow)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Hourly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::string file = StatsFile();  // written before timing starts
    Connection();
    bench_reports::RatioReporter reporter("BM_Hourly", "BM_OneRow",
                                         "hourly report (720 rows) / one-row report");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    engine::TheEngineDatabase().CloseStatsFile();
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    std::filesystem::remove_all(std::filesystem::path(file).parent_path(), ec);
    return 0;
}
