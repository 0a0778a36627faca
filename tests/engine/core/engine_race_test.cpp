// Start and stop again and again, with the stop coming from a host callback at varying points of
// the start and the run: every call returns, and the shutdown runs exactly once per start.

#include <atomic>
#include <thread>

#include "engine/core/engine_strings.h"
#include "platform/runtime/live_threads.h"
#include "tests/engine/support/engine_fixture.h"

namespace {

using engine_test::EngineTest;
using engine_test::Report;
using engine_test::Reports;
using engine_test::WaitUntil;
namespace rt = platform::runtime;

class EngineRace : public EngineTest {
protected:
    // Back to a freshly loaded library for the next round.
    void Reload() {
        engine::ResetEngineForTests();
        engine::ForgetEngineLoad();
        engine::RegisterStatusCallback(nullptr);
        engine::LocalSubnets().Clear();
        Reports::Clear();
        ASSERT_TRUE(Load());
    }
};

enum class StopPoint { kCaptureOpen, kListener, kAnalysis, kTables, kHostDuringRun, kCount };

TEST_F(EngineRace, StopFromCallbacksAtVaryingPointsShutsDownOnce) {
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    const int kRounds = 40;
    std::atomic<int> callbacks_returned{0};
    std::atomic<int> callbacks{0};
    for (int round = 0; round < kRounds; ++round) {
        Reload();
        const auto point = static_cast<StopPoint>(round % static_cast<int>(StopPoint::kCount));
        std::atomic<int> closes{0};
        std::atomic<int> shutdown_calls{0};
        engine::EngineDatabaseSeam().Close = [&] { ++closes; };
        engine::CaptureSourceSeam().CloseCaptureSource = [&] { ++shutdown_calls; };
        engine::CaptureSourceSeam().OpenCaptureSource = [point] {
            if (point == StopPoint::kCaptureOpen) engine::ReportError(6, NotifyError);
            return false;
        };
        engine::ServicesSeam().GetRPC = [point, round] {
            if (point == StopPoint::kListener || point == StopPoint::kHostDuringRun) {
                for (int spin = 0; spin < round * 10; ++spin) std::this_thread::yield();
                engine::ReportError(100, NotifySocketError);
            }
            engine::StopEvent().Wait(rt::kInfinite);
            return 0;
        };
        engine::AnalysisSeam().AnalyzePackets = [point](int) {
            if (point == StopPoint::kAnalysis) engine::ReportError(7, NotifyError);
            engine::StopEvent().Wait(rt::kInfinite);
            return 0;
        };
        engine::ConnectionTablesSeam().AllocateConnectionTables = [point](int) {
            return point != StopPoint::kTables;
        };
        Reports::OnReport([&](const Report&) {
            ++callbacks;
            engine::StopEngine();
            ++callbacks_returned;
        });

        const int result = ServeInit();
        EXPECT_EQ(result, 1) << "round " << round;
        if (point == StopPoint::kHostDuringRun) {
            std::thread host([] { engine::StopEngine(); });
            host.join();
        }
        engine::StopEngine();
        WaitUntil([] { return engine::ShutdownCompleted(); });
        WaitUntil([] { return rt::LiveThreadCount() == 0; });

        EXPECT_EQ(closes, 1) << "round " << round;
        EXPECT_EQ(shutdown_calls, 1) << "round " << round;
        EXPECT_EQ(callbacks_returned.load(), callbacks.load()) << "round " << round;
    }
    EXPECT_GT(callbacks.load(), kRounds / 2);
}

}  // namespace
