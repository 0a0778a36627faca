// Parses the largest body the web extension reads, 64 KiB of 21,845 fields of one name ("a=&"
// over and over, the most fields that size holds), and a body of 2,000 such fields, and prints
// the first time over the second: about 11 (their field counts' ratio) when the parsing takes
// time in proportion to the body, far more when counting the earlier fields of each name is
// quadratic.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/ratio_reporter.h"
#include "webext/form_fields.h"

namespace {

constexpr int kLargestFieldCount = 21845;  // 65,535 bytes
constexpr int kReferenceFieldCount = 2000;

std::string Body(int fields) {
    std::string body;
    body.reserve(static_cast<std::size_t>(fields) * 3);
    for (int i = 0; i < fields; ++i) body += "a=&";
    return body;
}

void Parse(benchmark::State& state, int fields) {
    const std::string body = Body(fields);
    for (auto _ : state) {
        auto parsed = webext::ParseFormFields(body);
        if (!parsed || parsed->size() != static_cast<std::size_t>(fields)) {
            state.SkipWithError("the body did not parse into its fields");
            return;
        }
        benchmark::DoNotOptimize(parsed);
    }
    state.SetItemsProcessed(state.iterations() * fields);
}

void LargestBody(benchmark::State& state) { Parse(state, kLargestFieldCount); }
void ReferenceBody(benchmark::State& state) { Parse(state, kReferenceFieldCount); }

BENCHMARK(LargestBody)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReferenceBody)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench_support::RunWithRatio(
        argc, argv,
        bench_support::RatioReporter(
            "LargestBody/real_time", "ReferenceBody/real_time",
            "time for 21,845 fields / time for 2,000 fields (linear: about 10.9)"));
}
