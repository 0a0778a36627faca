// Chart images of several runs converted at once: each thread draws its own chart and has the
// JPEG library convert it while the others load, convert and release the same library. The
// watched copy of the library aborts the process if it is released while a conversion runs;
// every JPEG must decode at its size, and no temporary bitmap may remain.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/temp_directory.h"
#include "engine/reports/chart_image.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_writer.h"
#include "platform/jpeg/qjpg32.h"
#include "tests/engine/reports/chart_timeline.h"
#include "tests/engine/reports/reports_fixture.h"
#include "tests/platform/jpeg/jpeg_codec.h"

namespace reports_test {
namespace {

constexpr int kThreads = 4;
constexpr int kChartsEach = 3;

class ChartImageRaceTest : public ReportsTest {
  protected:
    ChartImageRaceTest() { engine::SetJpegLibraryFile("libQJPG32Watch.so"); }
    ~ChartImageRaceTest() override { engine::SetJpegLibraryFile(platform::jpeg::kLibraryFile); }
    test_support::TempDir dir_;
};

TEST_F(ChartImageRaceTest, ConversionsOfSeveralRunsAtOnceAllDecode) {
    ASSERT_TRUE(engine::MakeEngineTempDirectory());
    std::vector<int> results(kThreads * kChartsEach, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int n = 0; n < kChartsEach; ++n) {
                console::ReportParams params;
                params.Since = static_cast<int32_t>(kSomeTime);
                params.Until = static_cast<int32_t>(kSomeTime + 86400);
                params.TrafficValue = 0xFFFFFFFF;
                engine::ReportQueryContext context(params);
                engine::ReportWriter writer;
                context.writer = &writer;
                KeepDayTimeline(context, kSomeTime + static_cast<uint32_t>(t * 900));
                const int i = t * kChartsEach + n;
                results[static_cast<size_t>(i)] =
                    engine::WriteChartImage(context, dir_.Join(std::to_string(i) + ".jpg"), 300 + 20 * t, 200 + 10 * n);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    for (int t = 0; t < kThreads; ++t) {
        for (int n = 0; n < kChartsEach; ++n) {
            const int i = t * kChartsEach + n;
            EXPECT_EQ(results[static_cast<size_t>(i)], 1) << i;
            test_support::RgbImage image;
            ASSERT_TRUE(test_support::DecodeJpegFile(dir_.Join(std::to_string(i) + ".jpg"), &image)) << i;
            EXPECT_EQ(image.width, 300 + 20 * t);
            EXPECT_EQ(image.height, 200 + 10 * n);
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(engine::EngineTempDirectory()));
}

}  // namespace
}  // namespace reports_test
