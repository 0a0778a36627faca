#pragma once
// A benchmark program's main for a pair of runs compared in one process: prints the runs as
// usual, then the first run's real time over the second's (the ratio, which a busy machine
// changes less than either time).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench_support {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // `measured` and `reference` are benchmark names as reported ("Name/real_time"); `label` is
    // printed before the ratio.
    RatioReporter(std::string measured, std::string reference, std::string label)
        : measured_(std::move(measured)), reference_(std::move(reference)), label_(std::move(label)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double measured = times_[measured_];
        const double reference = times_[reference_];
        if (measured > 0 && reference > 0) std::printf("%s: %.2f\n", label_.c_str(), measured / reference);
    }

private:
    std::string measured_, reference_, label_;
    std::map<std::string, double> times_;
};

// Runs the program's benchmarks and prints the ratio at the end.
inline int RunWithRatio(int argc, char** argv, RatioReporter reporter) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_support
