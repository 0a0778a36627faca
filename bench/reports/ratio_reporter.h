#pragma once
// Prints the runs as usual and, after the table, the ratio of one benchmark's CPU time per run
// to another's, both measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench_reports {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter(std::string numerator, std::string denominator, std::string label)
        : numerator_(std::move(numerator)), denominator_(std::move(denominator)), label_(std::move(label)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto top = times_.find(numerator_);
        const auto bottom = times_.find(denominator_);
        if (top != times_.end() && bottom != times_.end() && bottom->second > 0) {
            std::printf("CPU time ratio %s: %.2f\n", label_.c_str(), top->second / bottom->second);
        }
    }

  private:
    std::string numerator_;
    std::string denominator_;
    std::string label_;
    std::map<std::string, double> times_;
};

}  // namespace bench_reports
