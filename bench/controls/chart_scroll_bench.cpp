// A flat line chart (type 28) of 5000 rows, 50 in view, three series, in the headless host's
// image back buffer. The fast scroll sends one SB_LINERIGHT (the chart moves the plot by a slot
// and repaints the new strip and the labels); the reference repaints the whole chart at one
// position. At the end the ratio of a fast scroll's time to a full repaint's is printed.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "controls/chart_control.h"
#include "controls/chart_window.h"
#include "platform/ui/headless_host.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace {

using namespace platform::ui;
using namespace controls;

constexpr int kRows = 5000;
constexpr int kInView = 50;
constexpr int kSeries = 3;

char instance_marker;

class Chart {
public:
    Chart() {
        RegisterChartClass(reinterpret_cast<HINSTANCE>(&instance_marker), 0);
        hwnd_ = CreateWindow(kChartClassName, "", WS_HSCROLL, 0, 0, 1000, 500, nullptr, 1);
        ChartDefinition d;
        d.SeriesCount = kSeries;
        d.ChartType = 28;
        d.ValueType = kValueInt;
        d.CategoryAxis.Count = kInView;
        d.CategoryAxis.Step = ChartNumber::FromInt(1);
        d.CategoryAxis.LabelKind = 2;
        d.ValueAxis.Count = 10;
        d.ValueAxis.Step = ChartNumber::FromInt(100);
        d.ValueAxis.LabelKind = 2;
        SendMessage(hwnd_, CHM_CREATECHART, 0, reinterpret_cast<LPARAM>(&d));
        SendMessage(hwnd_, WM_SETREDRAW, 0);
        for (std::int32_t r = 0; r < kRows; ++r) {
            std::vector<std::int32_t> v;
            for (int s = 0; s < kSeries; ++s) v.push_back((r * 37 + s * 211) % 1000);
            ChartRow row;
            row.X = &r;
            row.Values = v.data();
            SendMessage(hwnd_, CHM_ADDROW, 0, reinterpret_cast<LPARAM>(&row));
        }
        SendMessage(hwnd_, WM_SETREDRAW, 1);
        RepaintChart(hwnd_);
    }
    HWND hwnd() const { return hwnd_; }

private:
    HeadlessHost host_;
    HWND hwnd_ = nullptr;
};

Chart& TheChart() {
    static Chart* chart = new Chart;
    return *chart;
}

void BM_FastScrollOneRow(benchmark::State& state) {
    const HWND hwnd = TheChart().hwnd();
    int low = 0, high = 0;
    GetScrollRange(hwnd, SB_HORZ, &low, &high);
    for (auto _ : state) {
        if (GetScrollPos(hwnd, SB_HORZ) >= high) {
            state.PauseTiming();
            SendMessage(hwnd, WM_HSCROLL, 7);
            state.ResumeTiming();
        }
        SendMessage(hwnd, WM_HSCROLL, SB_LINERIGHT);
    }
}
BENCHMARK(BM_FastScrollOneRow)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FullRepaint(benchmark::State& state) {
    const HWND hwnd = TheChart().hwnd();
    for (auto _ : state) RepaintChart(hwnd);
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench_support::RunWithRatio(
        argc, argv,
        bench_support::RatioReporter("BM_FastScrollOneRow/real_time", "BM_FullRepaint/real_time",
                                     "fast scroll of one row / full repaint"));
}
