// The chart's row store allocating its cells: n cells into an empty pool, and the pool of a strip
// store of n rows that turns every row over once (the oldest row's cell freed, a new row's cell
// taken, as scrolling in strip mode does), for n from 10,000 to 100,000. At the end the time per cell of
// each size is printed over the time per cell of 10,000 cells: near 1 at every size when the
// allocation is linear, growing with n when each allocation searches the pool.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "controls/record_array.h"

namespace {

using namespace controls;

constexpr std::uint32_t kCellSize = 24;  // a strip row of two doubles, X and one series' value

std::vector<std::uint8_t> Record() { return std::vector<std::uint8_t>(kCellSize, 7); }

void BM_AllocateCells(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    const std::vector<std::uint8_t> record = Record();
    for (auto _ : state) {
        state.PauseTiming();
        const StoreHandle pool = CellPoolCreate(kCellPoolFlagRequired, kCellSize, 0, 256);
        state.ResumeTiming();
        std::uint32_t cell = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            if (CellPoolAlloc(pool, record.data(), kCellSize, &cell) == 0) state.SkipWithError("the pool refused a cell");
        }
        state.PauseTiming();
        CellPoolDestroy(pool);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AllocateCells)->Arg(10000)->Arg(20000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StripTurnover(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    const std::vector<std::uint8_t> record = Record();
    for (auto _ : state) {
        state.PauseTiming();
        const StoreHandle pool = CellPoolCreate(kCellPoolFlagRequired, kCellSize, 0, 256);
        std::deque<std::uint32_t> rows;  // the cells of the stored rows, oldest first
        std::uint32_t cell = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            CellPoolAlloc(pool, record.data(), kCellSize, &cell);
            rows.push_back(cell);
        }
        state.ResumeTiming();
        for (std::uint32_t i = 0; i < n; ++i) {
            CellPoolFree(rows.front(), pool);
            rows.pop_front();
            if (CellPoolAlloc(pool, record.data(), kCellSize, &cell) == 0) state.SkipWithError("the pool refused a cell");
            rows.push_back(cell);
        }
        state.PauseTiming();
        CellPoolDestroy(pool);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StripTurnover)->Arg(10000)->Arg(20000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the runs as usual, then each size's time per cell over that of the smallest size.
class PerCellReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            const double cells = std::stod(r.run_name.args);
            if (cells > 0) per_cell_[r.run_name.function_name][static_cast<long>(cells)] = r.GetAdjustedRealTime() / cells;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, sizes] : per_cell_) {
            if (sizes.empty()) continue;
            const auto& [smallest, base] = *sizes.begin();
            for (const auto& [cells, time] : sizes)
                std::printf("%s: time per cell at %ld cells / at %ld: %.2f\n", name.c_str(), cells, smallest, time / base);
        }
    }

private:
    std::map<std::string, std::map<long, double>> per_cell_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PerCellReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
