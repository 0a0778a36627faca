// Every text a chart draws can be read: at the sizes the console shows its charts (the big report
// chart, the bar's small chart, the line chart beside it), in the console's dress and in a plain
// one, every type's texts stay inside the window, are not cut by their own rectangles and are not
// drawn over each other. The texts are taken from the recorded listing of a paint, whose font
// has fixed metrics.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/controls/chart_paint_fixture.h"
#include "tests/platform/gdi/text_boxes.h"

namespace controls::testing {
namespace {

using namespace platform::ui;

struct WindowSize {
    const char* name;
    int width, height;
};

// The console's report chart, the small chart of its bar, and its line chart.
constexpr WindowSize kSizes[] = {{"report", 480, 340}, {"bar", 140, 150}, {"line", 340, 180}};

constexpr int kTypes[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 20, 21, 22, 23, 24, 25, 26,
                          27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43};

using ChartTextLayout = ChartPaintTest;

TEST_F(ChartTextLayout, EveryTypeAtTheConsolesSizesKeepsItsTextsInsideAndApart) {
    const std::string dir = ChartArtifactDir() + "/text_layout";
    std::filesystem::create_directories(dir);
    int cases = 0, failing = 0;
    for (const bool console : {true, false}) {
        for (const WindowSize& size : kSizes) {
            for (const int type : kTypes) {
                const std::string name = std::string(console ? "console" : "plain") + "_" + size.name + "_type_" +
                                         std::to_string(type);
                MakeDressedChart(type, size.width, size.height, console);
                UseRecordingMetrics();
                const std::vector<std::string> lines = PaintRecorded();
                const auto faults = test_support::TextLayoutFaults(lines, {0, 0, size.width, size.height});
                ++cases;
                if (!faults.empty()) {
                    ++failing;
                    std::ofstream out(dir + "/" + name + ".txt");
                    for (const std::string& l : lines) out << l << "\n";
                    std::string all;
                    for (const std::string& f : faults) all += "\n  " + f;
                    ADD_FAILURE() << name << " (" << size.width << " x " << size.height << ", degradation "
                                  << State().Degradation << "):" << all;
                }
                DestroyWindow(chart_);
            }
        }
    }
    EXPECT_EQ(failing, 0) << failing << " of " << cases << " cases draw texts that cannot be read";
}

}  // namespace
}  // namespace controls::testing
