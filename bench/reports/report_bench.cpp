// A report over a month of statistics, against a plain pass over the same records in the same
// run. The statistics file is generated: 30 days of 900-second slices, each with 300 records
// between 500 local machines (with their users) and 5000 remote sites, over web, mail and DNS
// ports, with volumes of all sizes (some stored in megabytes).
//
// Both passes gather the whole month through the engine's statistics file: the plain pass only
// sums each mapped record's two volumes; the report is a BreakBy 2 run (traffic by node, one
// series per traffic type, by volume, sorted by volume) through RunReport, which classifies every
// record, collects the nodes, aggregates the rows and sorts them. At the end the ratio of the
// report's CPU time to the plain pass's is printed.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/reports/ratio_reporter.h"
#include "engine/netmap/traffic_types.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_run.h"
#include "engine/storage/engine_database.h"
#include "include/password/password_digest.h"
#include "include/records/stats_record.h"

namespace {

constexpr uint32_t kMonthStart = 1704067200;  // 2024-01-01 00:00 UTC
constexpr uint32_t kInterval = 900;
constexpr uint32_t kSlices = 30 * 96;
constexpr uint32_t kRecordsPerSlice = 300;
constexpr uint32_t kMachines = 500;
constexpr uint32_t kSites = 5000;

std::string Generate(const std::string& path) {
    std::mt19937 rng(20240101);
    std::string bytes("VTLRDBMF ver-04\0", 16);
    const auto digest = password::DigestBytes(password::PasswordDigest(nullptr));
    bytes.append(digest.begin(), digest.end());
    bytes.append(52 - bytes.size(), '\0');
    bytes.reserve(52 + size_t{kSlices} * kRecordsPerSlice * 52 + 52);
    const uint16_t ports[] = {80, 80, 80, 443, 25, 110, 53};
    for (uint32_t slice = 0; slice < kSlices; ++slice) {
        const uint32_t start = kMonthStart + slice * kInterval;
        for (uint32_t i = 0; i < kRecordsPerSlice; ++i) {
            records::StatsRecord r{};
            const uint32_t machine = 1 + rng() % kMachines;
            r.id1 = machine | ((machine % 40 + 1) << 16);
            r.id2 = 0x80000000u | (1 + rng() % kSites);
            const uint16_t port = ports[rng() % 7];
            r.type = port == 53 ? 5 : 4;
            r.subtype = port;
            const uint32_t size = rng() % 100 == 0 ? 0x90000000u + rng() % 0x10000000u : rng() % 200000;
            r.volume1 = records::EncodeStatsVolume(size / 8);
            r.volume2 = records::EncodeStatsVolume(size);
            r.time = start + 1 + rng() % (kInterval - 1);
            r.data_bytes = size / 8 * 9;
            r.overhead_bytes = size / 20;
            r.error_bytes = rng() % 3 == 0 ? size / 100 : 0;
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
    return path;
}

// The month's file, written once into a folder of its own (the current directory from then on,
// so the report reads no settings file of anyone else's).
const std::string& StatsFile() {
    static const std::string path = [] {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("vtl-report-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        const std::string file = Generate((dir / "VTLDBASE.VR").string());
        engine::EngineDatabase& database = engine::TheEngineDatabase();
        database.SetTimeInterval(kInterval);
        if (database.OpenStatsFile(file, nullptr, true) != engine::StatsFileOpen::kOpen) {
            std::fprintf(stderr, "cannot open %s\n", file.c_str());
            std::exit(1);
        }
        engine::TrafficTypeTable& types = engine::TheTrafficTypes();
        types.Clear();
        for (const char* line : {"0=All,C0C0C0,0,00000000:00000000", "1=Web,FF0000,12,00040050",
                                 "2=Secure,FF8000,12,000401BB", "3=Mail,00FF00,0,00040019 0004006E",
                                 "4=DNS,0000FF,0,00050035"}) {
            types.ParseLine(line);
        }
        return file;
    }();
    return path;
}

struct Sum {
    uint64_t volume = 0;
    uint32_t records = 0;
};

void SumRecords(engine::StatsQuery* query, records::StatsRecord* first, uint32_t count) {
    Sum& sum = *static_cast<Sum*>(query->context);
    for (uint32_t i = 0; i < count; ++i) {
        sum.volume += records::DecodeStatsVolume(first[i].volume1) +
                      records::DecodeStatsVolume(first[i].volume2);
    }
    sum.records += count;
}

void BM_PlainSum(benchmark::State& state) {
    StatsFile();
    uint64_t records = 0;
    for (auto _ : state) {
        Sum sum;
        engine::StatsQuery query;
        query.context = &sum;
        query.start = kMonthStart;
        query.end = kMonthStart + kSlices * kInterval;
        query.callback = &SumRecords;
        engine::GatherStats(&query);
        benchmark::DoNotOptimize(sum.volume);
        records += sum.records;
    }
    state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}

void BM_TrafficReport(benchmark::State& state) {
    StatsFile();
    uint64_t records = 0;
    size_t rows = 0;
    for (auto _ : state) {
        console::ReportParams params;
        params.Since = static_cast<int32_t>(kMonthStart);
        params.Until = static_cast<int32_t>(kMonthStart + kSlices * kInterval);
        params.Flags = 0x1;
        params.Options = 0x10000;
        params.BreakBy = 2;
        params.ColorBy = 3;
        params.SortOrder = 3;
        engine::ReportQueryContext context(params);
        engine::RunReport(context);
        records += context.main_count;
        rows = context.rows.size();
    }
    state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    state.counters["rows"] = double(rows);
}

BENCHMARK(BM_PlainSum)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TrafficReport)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::string file = StatsFile();  // written before timing starts
    bench_reports::RatioReporter reporter("BM_TrafficReport", "BM_PlainSum",
                                         "BreakBy 2 report / plain sum of the mapped records");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    engine::TheEngineDatabase().CloseStatsFile();
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    std::filesystem::remove_all(std::filesystem::path(file).parent_path(), ec);
    return 0;
}
